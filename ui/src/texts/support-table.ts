// The support section's own texts, keyed by language; a language missing here reads English.
export interface SupportTexts {
  /** The e-mail link found no program to open it. */
  readonly noMail: string;
}

const ENGLISH: SupportTexts = { noMail: "No e-mail program opened. Set one up on this computer and try again." };

const ROWS: Readonly<Record<string, SupportTexts>> = {
  en: ENGLISH,
  ja: { noMail: "メールアプリを開けませんでした。このコンピューターにメールアプリを設定してから、もう一度お試しください。" },
  ko: { noMail: "메일 프로그램을 열지 못했습니다. 이 컴퓨터에 메일 프로그램을 설정한 뒤 다시 시도하세요." },
  zh: { noMail: "无法打开电子邮件程序。请在这台电脑上设置一个后再试。" },
  "zh-TW": { noMail: "無法開啟電子郵件程式。請在這台電腦上設定一個後再試。" },
  de: { noMail: "Kein E-Mail-Programm geöffnet. Eines auf diesem Computer einrichten und erneut versuchen." },
  fr: { noMail: "Aucun programme de messagerie ne s’est ouvert. Configurez-en un sur cet ordinateur, puis réessayez." },
  es: { noMail: "No se abrió ningún programa de correo. Configura uno en este ordenador y vuelve a intentarlo." },
  it: { noMail: "Nessun programma di posta si è aperto. Configurane uno su questo computer e riprova." },
  pt: { noMail: "Nenhum programa de e-mail foi aberto. Configure um neste computador e tente de novo." },
  nl: { noMail: "Er is geen e-mailprogramma geopend. Stel er een in op deze computer en probeer het opnieuw." },
  pl: { noMail: "Nie otwarto programu pocztowego. Skonfiguruj go na tym komputerze i spróbuj ponownie." },
  ru: { noMail: "Почтовая программа не открылась. Настройте её на этом компьютере и повторите попытку." },
  tr: { noMail: "E-posta programı açılamadı. Bu bilgisayarda bir tane kurup yeniden deneyin." },
  sv: { noMail: "Inget e-postprogram öppnades. Ställ in ett på den här datorn och försök igen." },
  da: { noMail: "Intet e-mailprogram blev åbnet. Konfigurer et på denne computer, og prøv igen." },
  fi: { noMail: "Sähköpostiohjelmaa ei avattu. Ota sellainen käyttöön tällä tietokoneella ja yritä uudelleen." },
  id: { noMail: "Tidak ada program email yang terbuka. Siapkan satu di komputer ini, lalu coba lagi." },
  vi: { noMail: "Không mở được chương trình email. Hãy cài đặt một chương trình trên máy tính này rồi thử lại." },
  th: { noMail: "ไม่สามารถเปิดโปรแกรมอีเมลได้ ตั้งค่าโปรแกรมอีเมลในคอมพิวเตอร์เครื่องนี้แล้วลองอีกครั้ง" },
};

export function supportTexts(code: string): SupportTexts {
  return ROWS[code] ?? ENGLISH;
}
