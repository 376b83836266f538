// The relay of the command bridge, placed by the host in a script world of its own, where the
// host's message handler is: the page's scripts cannot see that handler, so nothing they post
// reaches the host without passing here. The page's bridge hands over each call as a request
// event carrying [id, command, arguments as JSON text]; the relay posts text no longer than the
// host reads and answers every request it takes (it cancels the event) with a reply event
// carrying [id, the answer's JSON text].
// An object instead of text is refused here, in the page's own process, before WebKit would copy
// it item by item into the host.
(settings) => {
  "use strict";
  const handler = window.webkit.messageHandlers[settings.handler];
  const refusal = (words, command) => JSON.stringify({ error: words[0] + command + words[1] });
  const failure = (error) => JSON.stringify({ error: String(error) });
  const reply = (id, text) => window.dispatchEvent(new CustomEvent(settings.replyEvent, { detail: [id, text] }));
  window.addEventListener(settings.requestEvent, (event) => {
    const request = event.detail;
    if (!Array.isArray(request) || typeof request[0] !== "number") return;
    // Tells the page's bridge, as its dispatch returns, that the request was taken.
    event.preventDefault();
    const [id, name, args] = request;
    const command = String(name);
    if (typeof args !== "string") return reply(id, refusal(settings.notText, command));
    if (args.length > settings.maxLength) return reply(id, refusal(settings.tooLong, command));
    // Every request is answered, even when posting it fails at once.
    let sent;
    try {
      sent = handler.postMessage({ command, args });
    } catch (error) {
      return reply(id, failure(error));
    }
    sent.then((text) => reply(id, text), (error) => reply(id, failure(error)));
  });
}
