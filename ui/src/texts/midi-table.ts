// The MIDI section's own texts, keyed by language; a language missing here reads English.
export interface MidiTexts {
  readonly input: string;
  readonly output: string;
  readonly connect: string;
  readonly rescan: string;
  readonly noDevice: string;
  readonly outputHelp: string;
}

type Row = readonly [string, string, string, string, string, string];

const ENGLISH: Row = ["Input", "Output", "Connect", "Rescan", "Connect a MIDI device, then rescan.", "Output sends tempo, start and stop."];

const ROWS: Readonly<Record<string, Row>> = {
  en: ENGLISH,
  ko: ["입력", "출력", "연결", "다시 검색", "MIDI 기기를 연결한 뒤 다시 검색하세요.", "출력은 템포, 시작, 정지를 보냅니다."],
  ja: ["入力", "出力", "接続", "再検索", "MIDI機器を接続してから再検索してください。", "出力はテンポ、スタート、ストップを送ります。"],
  zh: ["输入", "输出", "连接", "重新扫描", "请连接 MIDI 设备，然后重新扫描。", "输出会发送速度、开始和停止。"],
  "zh-TW": ["輸入", "輸出", "連線", "重新掃描", "請連接 MIDI 裝置，然後重新掃描。", "輸出會傳送速度、開始與停止。"],
  de: ["Eingang", "Ausgang", "Verbinden", "Neu suchen", "MIDI-Gerät anschließen, dann neu suchen.", "Der Ausgang sendet Tempo, Start und Stopp."],
  fr: ["Entrée", "Sortie", "Connecter", "Rechercher", "Branchez un appareil MIDI, puis relancez la recherche.", "La sortie envoie le tempo, le départ et l’arrêt."],
  es: ["Entrada", "Salida", "Conectar", "Buscar de nuevo", "Conecta un dispositivo MIDI y vuelve a buscar.", "La salida envía tempo, inicio y parada."],
  it: ["Ingresso", "Uscita", "Connetti", "Cerca di nuovo", "Collega un dispositivo MIDI, poi cerca di nuovo.", "L’uscita invia tempo, avvio e arresto."],
  pt: ["Entrada", "Saída", "Conectar", "Buscar de novo", "Conecte um dispositivo MIDI e busque de novo.", "A saída envia andamento, início e parada."],
  nl: ["Ingang", "Uitgang", "Verbinden", "Opnieuw zoeken", "Sluit een MIDI-apparaat aan en zoek opnieuw.", "De uitgang stuurt tempo, start en stop."],
  pl: ["Wejście", "Wyjście", "Połącz", "Szukaj ponownie", "Podłącz urządzenie MIDI i wyszukaj ponownie.", "Wyjście wysyła tempo, start i stop."],
  ru: ["Вход", "Выход", "Подключить", "Искать снова", "Подключите MIDI-устройство и повторите поиск.", "Выход передаёт темп, старт и стоп."],
  tr: ["Giriş", "Çıkış", "Bağlan", "Yeniden tara", "Bir MIDI cihazı bağlayıp yeniden tarayın.", "Çıkış tempo, başlat ve durdur gönderir."],
  sv: ["Ingång", "Utgång", "Anslut", "Sök igen", "Anslut en MIDI-enhet och sök sedan igen.", "Utgången skickar tempo, start och stopp."],
  da: ["Indgang", "Udgang", "Forbind", "Søg igen", "Tilslut en MIDI-enhed, og søg igen.", "Udgangen sender tempo, start og stop."],
  fi: ["Tulo", "Lähtö", "Yhdistä", "Etsi uudelleen", "Liitä MIDI-laite ja etsi uudelleen.", "Lähtö lähettää tempon, aloituksen ja pysäytyksen."],
  id: ["Masukan", "Keluaran", "Hubungkan", "Pindai ulang", "Hubungkan perangkat MIDI, lalu pindai ulang.", "Keluaran mengirim tempo, mulai, dan berhenti."],
  vi: ["Đầu vào", "Đầu ra", "Kết nối", "Quét lại", "Hãy kết nối thiết bị MIDI rồi quét lại.", "Đầu ra gửi nhịp độ, bắt đầu và dừng."],
  th: ["อินพุต", "เอาต์พุต", "เชื่อมต่อ", "สแกนใหม่", "เชื่อมต่ออุปกรณ์ MIDI แล้วสแกนใหม่", "เอาต์พุตส่งเทมโป เริ่ม และหยุด"],
};

function fromRow([input, output, connect, rescan, noDevice, outputHelp]: Row): MidiTexts {
  return { input, output, connect, rescan, noDevice, outputHelp };
}

export function midiTexts(code: string): MidiTexts {
  return fromRow(ROWS[code] ?? ENGLISH);
}
