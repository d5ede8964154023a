// Added to a copy of the route viewer by pagina.sh: asks the browser, at
// points along the middle of every text of the drawings, which element is
// on top there. Each text must be its own topmost element along its whole
// length (no band, mark or line painted over it). The texts that are not
// are listed in the body's data-coperte, with what covers them.
(() => {
  const coperte = [];
  let punti = 0;
  for (const svg of document.querySelectorAll("svg.vista"))
    for (const t of svg.querySelectorAll("text")) {
      t.scrollIntoView({ block: "center", inline: "center" });
      const r = t.getBoundingClientRect();
      for (const f of [0.05, 0.2, 0.35, 0.5, 0.65, 0.8, 0.95]) {
        const sopra = document.elementFromPoint(r.left + f * r.width, r.top + r.height / 2);
        punti++;
        if (sopra !== t) {
          const chi = sopra ? sopra.tagName + " " + (sopra.getAttribute("fill") || sopra.getAttribute("class") || "") : "nothing";
          coperte.push(svg.id + ": \"" + t.textContent + "\" under " + chi + " at " + Math.round(f * 100) + "%");
          break;
        }
      }
    }
  document.body.dataset.coperte = JSON.stringify(coperte);
  document.body.dataset.punti = punti;
})();
