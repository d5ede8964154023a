#!/usr/bin/env python3
"""Writes the largest scenario the description formats allow, for the
benchmark: NAME_linea.txt and NAME_1-.txt for a route of the given length,
with curves and gradients all along it, 80 mountain stretches, speed boards
every 1000 m, the most indication boards and stations that fit together
(40 and 38), a signal every 2000 m, slowdowns, speed and adhesion records."""
import sys

def main():
    lunghezza = int(sys.argv[1])
    cartella = sys.argv[2] if len(sys.argv) > 2 else "."
    nome = "Massimo%d" % lunghezza
    L = []
    L += ["[generale]", "lunghezza percorso,    %d" % lunghezza,
          "progressiva chilometrica uno,    0,    500000,    1",
          "progressiva chilometrica due,    0,    0,    0",
          "progressiva chilometrica tre,    0,    0,    0",
          "sfondo uno,    0", "sfondo due,    1", "sfondo tre,    0",
          "ripetizione segnali 4 codici,    0    ,0", "[curve]"]
    lati = "ds"
    p = 400
    i = 0
    while p + 300 <= lunghezza:
        L.append("curva%s%d,  %d,  %d" % (lati[i % 2], 1 + i % 5, p, 200))
        p += 350
        i += 1
    L.append("[pendenze]")
    valori = [-10, -5, 0, 5, 10, 15, 8, 3, -2]
    for k, p in enumerate(range(0, lunghezza, 200)):
        L.append("pendenza,  %d,   %d" % (p, valori[k % len(valori)]))
    L.append("[montagne]")
    passo = lunghezza // 81
    for k in range(80):
        a = 1000 + k * passo
        L.append("montagna,   %d,  %d,  %d" % (a, a + passo // 2, 11 + k % 2))
    L.append("[cartelli]")
    for p in range(1075, lunghezza, 1000):
        L.append("indicatori_vmax,  %d,  60,  70,  80,  0,  ,  ,  ,  0" % p)
    L.append("[indicazioni]")
    for k in range(40):
        L.append("cartello_indicatore,  %d,   (Km %d+%03d)" % ((k + 1) * (lunghezza // 41) // 1000 * 1000 + 525, k, k))
    L.append("[fine]")

    T = ["[generale]", "numero vetture,    4", "percentuale massa frenata,    105", "sabbia,    60",
         "orologio,    14              5             30 ", "[aderenze]"]
    for k, p in enumerate(range(0, lunghezza, lunghezza // 500)):
        T.append("aderenza,   %d,    %d" % (p, 70 + k % 31))
    T.append("[vel_limite]")
    for k, p in enumerate(range(0, lunghezza, lunghezza // 200)):
        T.append("velocita,   %d,    %d" % (p, 60 + 5 * (k % 10)))
    T.append("[stazioni]")
    passo_st = lunghezza // 39
    for k in range(38):
        T.append("stazione,   %d, 12,  600,  0, 0, 0,  4,1,0,  2,1,1,   60,  14,%d, 0, STAZIONE %d"
                 % ((k + 1) * passo_st // 2000 * 2000 + 500, k % 60, k))
    T.append("[rallentamenti]")
    posti = lunghezza // 2000
    quanti = min(50, posti // 2)
    for k in range(quanti):
        x = 2000 * (1 + k * (posti - 2) // quanti) + 1000
        T.append("rallentamento,   %d,   30,   900,   1,   1,   0" % x)
    T.append("[segnali]")
    for p in range(1450, lunghezza, 2000):
        T.append("segnale,   %d,   1, 3, 1,  0, 0,    0,  0,0,0, 0" % p)
    T.append("[fine]")
    for nome_file, righe in (("%s_linea.txt" % nome, L), ("%s_1-.txt" % nome, T)):
        with open("%s/%s" % (cartella, nome_file), "wb") as f:
            f.write(("\r\n".join(righe) + "\r\n").encode("cp1252"))
    print(nome)

main()
