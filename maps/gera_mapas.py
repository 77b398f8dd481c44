#!/usr/bin/env python3
"""Makes the sample maps of this folder.

Grids are drawn with '#' wall, '.' path, 'L' start and 'C' finish, top row
first, as the .map file lists them. The script writes each map in the .map
form: Windows-1252 text, CR LF after every line, the shortest route length
and the start and finish positions worked out from the grid.

    python3 maps/gera_mapas.py      # rewrites maps/*.map
"""
import collections
import pathlib
import random

PASTA = pathlib.Path(__file__).resolve().parent
DATA = "15/12/2026 08:30:00"  # short date and long time, as a Brazilian system writes them

TIPOS = {"L": "1", "C": "2", ".": "3", "#": "4"}


def celulas(grade):
    """(x, y) -> kind digit, x from the left and y from the bottom, both from 1."""
    altura = len(grade)
    return {(x + 1, altura - i): TIPOS[ch] for i, linha in enumerate(grade) for x, ch in enumerate(linha)}


def posicao(cel, tipo):
    """Row by row from the bottom, left to right; the last one met."""
    achado = (0, 0)
    for (x, y) in sorted(cel, key=lambda p: (p[1], p[0])):
        if cel[(x, y)] == tipo:
            achado = (x, y)
    return achado


def distancia(cel, inicio):
    """Cells of the shortest route from the start to the finish, both counted."""
    fila = collections.deque([(inicio, 1)])
    visto = {inicio}
    while fila:
        (x, y), d = fila.popleft()
        for v in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            t = cel.get(v)
            if t == "2":
                return d + 1
            if t in ("1", "3") and v not in visto:
                visto.add(v)
                fila.append((v, d + 1))
    raise SystemExit("mapa sem rota da largada à chegada")


def grava(arquivo, nome, criador, grade):
    largura = len(grade[0])
    assert all(len(l) == largura for l in grade), arquivo
    assert 1 <= largura <= 50 and 1 <= len(grade) <= 50, arquivo
    cel = celulas(grade)
    largada, chegada = posicao(cel, "1"), posicao(cel, "2")
    assert largada != (0, 0) and chegada != (0, 0) and "3" in cel.values(), arquivo
    linhas = [str(largura), str(len(grade))]
    linhas += ["".join(TIPOS[ch] for ch in l) for l in grade]
    linhas += [nome, criador, DATA, str(distancia(cel, largada))]
    linhas += [str(largada[0]), str(largada[1]), str(chegada[0]), str(chegada[1])]
    (PASTA / arquivo).write_bytes("".join(l + "\r\n" for l in linhas).encode("cp1252"))


def labirinto(colunas, linhas, semente, lacos, salas=()):
    """A maze on the odd cells of a (2c+1) x (2l+1) grid, a few walls opened
    for loops, and rectangular rooms (x0, y0, x1, y1, 0-based, inclusive) cut in."""
    rng = random.Random(semente)
    w, h = 2 * colunas + 1, 2 * linhas + 1
    g = [["#"] * w for _ in range(h)]
    pilha, visto = [(0, 0)], {(0, 0)}
    g[1][1] = "."
    while pilha:
        i, j = pilha[-1]
        viz = [(i + di, j + dj) for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1))
               if 0 <= i + di < colunas and 0 <= j + dj < linhas and (i + di, j + dj) not in visto]
        if not viz:
            pilha.pop()
            continue
        a, b = rng.choice(viz)
        visto.add((a, b))
        g[2 * b + 1][2 * a + 1] = "."
        g[j + b + 1][i + a + 1] = "."
        pilha.append((a, b))
    while lacos:
        x, y = rng.randrange(1, w - 1), rng.randrange(1, h - 1)
        if g[y][x] == "#" and (x % 2) != (y % 2):
            g[y][x] = "."
            lacos -= 1
    for x0, y0, x1, y1 in salas:
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                g[y][x] = "."
    return g


def main():
    grava("trilha_do_comeco.map", "Trilha do Começo", "Profª Ana Lúcia", [
        "########",
        "#L.....#",
        "######.#",
        "#......#",
        "#.######",
        "#.....C#",
        "########",
    ])

    grava("jardim_das_bifurcacoes.map", "Jardim das Bifurcações", "Prof. João Araújo", [
        "###############",
        "#L....#.......#",
        "#.##..#.#####.#",
        "#.##......#...#",
        "#.#####.#.#.###",
        "#.......#...#.#",
        "###.#####.###.#",
        "#...#.....#...#",
        "#.###.###.#.#.#",
        "#.....#.....#C#",
        "#.###.#.#####.#",
        "###############",
    ])

    g = labirinto(12, 12, semente=2026, lacos=18)
    g[1][1], g[23][23] = "L", "C"
    grava("labirinto_da_coruja.map", "Labirinto da Coruja", "Turma do 5º Ano", ["".join(l) for l in g])

    praca = []
    for y in range(20):
        linha = ""
        for x in range(30):
            borda = x in (0, 29) or y in (0, 19)
            pilar = x % 4 == 2 and y % 4 == 2 and 3 < x < 27
            linha += "#" if borda or pilar else "."
        praca.append(linha)
    praca[10] = "L" + praca[10][1:]
    praca[9] = praca[9][:29] + "C"
    grava("praca_central.map", "Praça Central", "Profª Márcia Conceição", praca)

    # One corridor winding inwards, a wall between each turn and the next.
    caracol = [["#"] * 21 for _ in range(21)]
    x, y = 1, 1
    caracol[y][x] = "."
    pernas = [18, 18, 18] + [n for n in range(16, 0, -2) for _ in range(2)]
    direcoes = [(1, 0), (0, 1), (-1, 0), (0, -1)]
    for k, n in enumerate(pernas):
        dx, dy = direcoes[k % 4]
        for _ in range(n):
            x, y = x + dx, y + dy
            caracol[y][x] = "."
    caracol[1][1], caracol[y][x] = "L", "C"
    grava("caracol.map", "Caracol do Saber", "Prof. Sérgio Antônio", ["".join(l) for l in caracol])

    g = labirinto(24, 24, semente=515, lacos=120, salas=[(3, 3, 11, 9), (30, 20, 44, 30), (8, 34, 20, 44)])
    g[1][1], g[47][47] = "L", "C"
    for linha in g:
        linha.append("#")
    g.append(["#"] * 50)
    grava("grande_expedicao.map", "Grande Expedição", "Escola Estadual São Tomé", ["".join(l) for l in g])


if __name__ == "__main__":
    main()
