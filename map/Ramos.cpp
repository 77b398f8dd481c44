#include "map/Ramos.h"

#include <algorithm>

// Why this is fast and still exact.
//
// Build the graph of the walkable cells; every side a walkable cell shares
// with a finish cell becomes a node of its own joined to one sink T. A route
// is then a simple path from the start to T, and the count at a cell c of a
// route is the number of neighbours of c, off the route, that still reach T
// once the route's cells are taken out.
//
// Cut the remaining graph into blocks (biconnected components). A simple path
// from c to T crosses the blocks between c and T in order, entering each at
// one cut vertex and leaving at the next, and it can never come back into a
// block it has left or into a block hanging off the way (a dead end). So:
//  - at the entry e of a block B, the count is the degree of e inside B, for
//    every way of having got there, since B minus e stays connected;
//  - deeper inside B only the part of the route inside B matters, and the
//    neighbours that count lie in B, so B can be searched on its own, with
//    its exit as the goal;
//  - a cell other than the start has its predecessor on the route, so its
//    count is at most 3, and 3 needs all four of its neighbours inside B.
// The search therefore walks into a block only while the block still holds a
// cell with four neighbours in it, re-cutting what is left at every step, and
// stops as soon as the largest value still possible (3, or 4 at the start) is
// seen.
//
// Before walking, each such cell c of a block (entry a, exit b) is tried from
// each side p: a count of 3 there needs a route a..p, clear of c, of c's
// other three neighbours and of b, whose removal leaves those three joined to
// b. Two cheap witnesses look for one (the shortest such route; or shortest
// joins first and a route around them); two cheap proofs rule p out for good
// (no route a..p clear of them at all; or the cells every such route must
// cross already cut one of the three off). Open areas give a witness at the
// first cell tried; the walk is left with the sides neither proven nor ruled
// out, and steps towards those come first.
//
// Exactness: 0, 1, 2 and 4 are exact in every case (entry degrees); a 3
// reported is always witnessed. Only if the walk runs past kLimiteTrabalho
// does it stop (Limitado), and then the answer can be 2 where 3 is the truth,
// never anything else.

namespace {

constexpr long long kLimiteTrabalho = 2'000'000; // nodes visited, all steps together (some 10-20 ms)

// Kept between calls: the editor recounts after every painted cell, and
// fresh buffers each time cost more in page faults than the search itself.
class TBusca
{
public:
    TResultadoRamos Conta(const TGradeTipos &grade, int xLargada, int yLargada);

private:
    struct TBlocoGrafo
    {
        int Entrada = 0;
        int Saida = 0;
        int Inicio = 0; // members in m_membros[Inicio, Fim)
        int Fim = 0;
    };

    void MontaGrafo();
    bool Corta(int raiz, int alvo, int nivel);
    int Analisa(int raiz, int alvo, int nivel);
    bool Permitido(int v, int nivel) const { return m_nivel[v] >= nivel; }
    void Largura(int de, int dentro);
    int Testemunha(int c, int p, int entrada, int saida, int dentro);
    bool Candidato(int v, int saida, int dentro) const;
    bool ProcuraTestemunha(const TBlocoGrafo &bloco, int dentro);

    const TGradeTipos *m_grade = nullptr;
    std::vector<int> m_grau, m_pos;
    std::vector<std::pair<int, int>> m_arestas;
    // Graph in compressed rows: neighbours of v in m_adj[m_ini[v], m_ini[v + 1]).
    std::vector<int> m_ini, m_adj;
    std::vector<char> m_celula; // walkable cell (not a finish side, not T)
    std::vector<int> m_noDaCelula;
    int m_sink = -1;

    std::vector<int> m_nivel;
    // Tarjan's work arrays, overwritten by every cut.
    std::vector<int> m_visto, m_disc, m_low, m_pai, m_dono, m_pilha, m_quadro, m_arestaQuadro;
    std::vector<int> m_cabeca, m_inicioMembros, m_membrosCorte;
    int m_rodada = 0;

    // Members of blocks kept while their searches run, one stack for all depths.
    std::vector<int> m_membros;
    std::vector<int> m_marca;
    int m_carimbo = 0;
    std::vector<int> m_distCand, m_fila;
    // Breadth-first searches of the quick witnesses: visited and parent, and
    // the nodes they must keep out of.
    std::vector<int> m_vis, m_paiL, m_fora, m_filaL, m_candidatos;
    int m_cVis = 0;
    int m_cFora = 0;
    // Per cell, the sides it can never be entered from with a count of 3
    // (bit i: neighbour m_adj[m_ini[c] + i]). Proven in a block, it holds in
    // every part of it the search later looks into.
    std::vector<quint8> m_semTres;
    std::vector<int> m_forcados;

    long long m_trabalho = 0;
    int m_cortes = 0;
    bool m_limitado = false;
    bool m_achou3 = false;
};

void TBusca::MontaGrafo()
{
    const TGradeTipos &grade = *m_grade;
    const int w = grade.Largura;
    const int h = grade.Altura;
    static constexpr int kDx[] = {1, -1, 0, 0};
    static constexpr int kDy[] = {0, 0, 1, -1};
    const auto andavel = [](quint8 t) { return t == 1 || t == 3; };

    m_noDaCelula.assign(static_cast<size_t>(w * h), -1);
    int n = 0;
    int lados = 0;
    for (int y = 1; y <= h; ++y) {
        for (int x = 1; x <= w; ++x) {
            if (!andavel(grade.Tipo(x, y)))
                continue;
            m_noDaCelula[static_cast<size_t>((x - 1) + (y - 1) * w)] = n++;
            for (int k = 0; k < 4; ++k)
                lados += grade.Tipo(x + kDx[k], y + kDy[k]) == 2;
        }
    }
    const int celulas = n;
    m_sink = celulas + lados;
    const int total = m_sink + 1;
    m_celula.assign(static_cast<size_t>(total), 0);
    std::fill(m_celula.begin(), m_celula.begin() + celulas, 1);

    // Degrees, then the rows.
    std::vector<int> &grau = m_grau;
    grau.assign(static_cast<size_t>(total), 0);
    std::vector<std::pair<int, int>> &arestas = m_arestas;
    arestas.clear();
    int lado = celulas;
    for (int y = 1; y <= h; ++y) {
        for (int x = 1; x <= w; ++x) {
            const int v = m_noDaCelula[static_cast<size_t>((x - 1) + (y - 1) * w)];
            if (v < 0)
                continue;
            for (int k = 0; k < 4; ++k) {
                const int nx = x + kDx[k];
                const int ny = y + kDy[k];
                const quint8 t = grade.Tipo(nx, ny);
                if (t == 2) {
                    arestas.emplace_back(v, lado);
                    arestas.emplace_back(lado, m_sink);
                    ++lado;
                } else if (andavel(t) && (k == 0 || k == 2)) {
                    arestas.emplace_back(v, m_noDaCelula[static_cast<size_t>((nx - 1) + (ny - 1) * w)]);
                }
            }
        }
    }
    for (const auto &[a, b] : arestas) {
        ++grau[static_cast<size_t>(a)];
        ++grau[static_cast<size_t>(b)];
    }
    m_ini.assign(static_cast<size_t>(total) + 1, 0);
    for (int v = 0; v < total; ++v)
        m_ini[v + 1] = m_ini[v] + grau[v];
    m_adj.assign(static_cast<size_t>(m_ini[total]), 0);
    std::vector<int> &pos = m_pos;
    pos.assign(m_ini.begin(), m_ini.end() - 1);
    for (const auto &[a, b] : arestas) {
        m_adj[pos[a]++] = b;
        m_adj[pos[b]++] = a;
    }

    for (auto *v : {&m_visto, &m_disc, &m_low, &m_pai, &m_dono, &m_marca, &m_distCand, &m_vis, &m_paiL, &m_fora})
        v->assign(static_cast<size_t>(total), 0);
    m_nivel.assign(static_cast<size_t>(total), 0);
    m_cVis = m_cFora = m_carimbo = 0;
    m_semTres.assign(static_cast<size_t>(total), 0);
    m_pilha.reserve(static_cast<size_t>(total));
    m_quadro.reserve(static_cast<size_t>(total));
    m_arestaQuadro.reserve(static_cast<size_t>(total));
    m_fila.reserve(static_cast<size_t>(total));
}

// Tarjan's blocks of the nodes allowed at this depth that raiz reaches
// (nivel < 0: the nodes of the block marked -nivel not kept out by m_fora).
// False when alvo is not reached.
bool TBusca::Corta(int raiz, int alvo, int nivel)
{
    ++m_rodada;
    int tempo = 0;
    m_cabeca.clear();
    m_inicioMembros.clear();
    m_membrosCorte.clear();
    m_pilha.clear();
    m_quadro.clear();
    m_arestaQuadro.clear();

    m_visto[raiz] = m_rodada;
    m_disc[raiz] = m_low[raiz] = ++tempo;
    m_pai[raiz] = -1;
    m_pilha.push_back(raiz);
    m_quadro.push_back(raiz);
    m_arestaQuadro.push_back(m_ini[raiz]);
    while (!m_quadro.empty()) {
        const int v = m_quadro.back();
        int &i = m_arestaQuadro.back();
        if (i < m_ini[v + 1]) {
            const int u = m_adj[i++];
            if (nivel >= 0 ? !Permitido(u, nivel) : (m_marca[u] != -nivel || m_fora[u] == m_cFora))
                continue;
            if (m_visto[u] != m_rodada) {
                m_visto[u] = m_rodada;
                m_disc[u] = m_low[u] = ++tempo;
                m_pai[u] = v;
                m_pilha.push_back(u);
                m_quadro.push_back(u);
                m_arestaQuadro.push_back(m_ini[u]);
            } else if (u != m_pai[v]) {
                m_low[v] = std::min(m_low[v], m_disc[u]);
            }
            continue;
        }
        m_quadro.pop_back();
        m_arestaQuadro.pop_back();
        if (m_quadro.empty())
            break;
        const int p = m_quadro.back();
        m_low[p] = std::min(m_low[p], m_low[v]);
        if (m_low[v] >= m_disc[p]) {
            const int id = static_cast<int>(m_cabeca.size());
            m_cabeca.push_back(p);
            m_inicioMembros.push_back(static_cast<int>(m_membrosCorte.size()));
            int x;
            do {
                x = m_pilha.back();
                m_pilha.pop_back();
                m_dono[x] = id;
                m_membrosCorte.push_back(x);
            } while (x != v);
        }
    }
    m_inicioMembros.push_back(static_cast<int>(m_membrosCorte.size()));
    m_trabalho += tempo;
    ++m_cortes;
    return m_visto[alvo] == m_rodada;
}

// Breadth-first search from de over the block's nodes (m_marca == dentro)
// that are not kept out (m_fora == m_cFora).
void TBusca::Largura(int de, int dentro)
{
    ++m_cVis;
    m_filaL.clear();
    if (m_fora[de] == m_cFora)
        return;
    m_vis[de] = m_cVis;
    m_paiL[de] = -1;
    m_filaL.push_back(de);
    for (size_t q = 0; q < m_filaL.size(); ++q) {
        const int v = m_filaL[q];
        for (int i = m_ini[v]; i < m_ini[v + 1]; ++i) {
            const int u = m_adj[i];
            if (m_marca[u] == dentro && m_fora[u] != m_cFora && m_vis[u] != m_cVis) {
                m_vis[u] = m_cVis;
                m_paiL[u] = v;
                m_filaL.push_back(u);
            }
        }
    }
    m_trabalho += static_cast<long long>(m_filaL.size());
}

// A quick proof that c counts 3 when the route reaches it from p: a route
// from the entry to p that leaves c's other three neighbours joined to the
// exit. Two tries: the shortest such route, then the shortest joins of the
// three to the exit with a route around them. 1: proven; -1: impossible
// (no route to p avoids the three, or one of them is cut off from the exit
// by c, p and the entry alone); 0: not known.
int TBusca::Testemunha(int c, int p, int entrada, int saida, int dentro)
{
    int outros[3];
    int n = 0;
    for (int i = m_ini[c]; i < m_ini[c + 1]; ++i) {
        const int u = m_adj[i];
        if (u != p && n < 3)
            outros[n++] = u;
    }
    // The route first.
    ++m_cFora;
    m_fora[c] = m_fora[saida] = m_cFora;
    for (int k = 0; k < n; ++k)
        m_fora[outros[k]] = m_cFora;
    Largura(entrada, dentro);
    if (m_vis[p] != m_cVis)
        return -1;
    ++m_cFora;
    m_fora[c] = m_cFora;
    for (int v = p; v >= 0; v = m_paiL[v])
        m_fora[v] = m_cFora;
    Largura(saida, dentro);
    bool todos = true;
    for (int k = 0; k < n; ++k)
        todos = todos && m_vis[outros[k]] == m_cVis;
    if (todos)
        return 1;

    // The joins first.
    ++m_cFora;
    m_fora[c] = m_fora[entrada] = m_fora[p] = m_cFora;
    Largura(saida, dentro);
    for (int k = 0; k < n; ++k) {
        if (m_vis[outros[k]] != m_cVis)
            return -1;
    }
    ++m_cFora;
    m_fora[c] = m_cFora;
    for (int k = 0; k < n; ++k) {
        for (int v = outros[k]; v >= 0 && m_fora[v] != m_cFora; v = m_paiL[v])
            m_fora[v] = m_cFora;
    }
    m_fora[saida] = m_cFora;
    Largura(entrada, dentro);
    if (m_vis[p] == m_cVis)
        return 1;

    // No witness. The cells every route from the entry to p must cross (the
    // cut vertices between them once c, the three and the exit are out) are
    // on the route whatever it is: if they cut one of the three off from the
    // exit, p is ruled out for good.
    ++m_cFora;
    m_fora[c] = m_fora[saida] = m_cFora;
    for (int k = 0; k < n; ++k)
        m_fora[outros[k]] = m_cFora;
    if (!Corta(entrada, p, -dentro))
        return -1;
    m_forcados.clear();
    m_forcados.push_back(p);
    for (int b = m_dono[p]; p != entrada; b = m_dono[m_cabeca[b]]) {
        m_forcados.push_back(m_cabeca[b]);
        if (m_cabeca[b] == entrada)
            break;
    }
    ++m_cFora;
    m_fora[c] = m_cFora;
    for (const int v : m_forcados)
        m_fora[v] = m_cFora;
    Largura(saida, dentro);
    for (int k = 0; k < n; ++k) {
        if (m_vis[outros[k]] != m_cVis)
            return -1;
    }
    return 0;
}

bool TBusca::Candidato(int v, int saida, int dentro) const
{
    if (!m_celula[v] || v == saida || m_ini[v + 1] - m_ini[v] < 4)
        return false;
    bool lado = false;
    for (int i = m_ini[v]; i < m_ini[v + 1]; ++i) {
        const int u = m_adj[i];
        if (m_marca[u] != dentro)
            return false;
        if (m_celula[u] && u != saida && !(m_semTres[v] & (1 << (i - m_ini[v]))))
            lado = true;
    }
    return lado;
}

// Tries the quick witnesses on every cell of the block that could count 3,
// nearest to the entry first.
bool TBusca::ProcuraTestemunha(const TBlocoGrafo &bloco, int dentro)
{
    ++m_cFora;
    Largura(bloco.Entrada, dentro);
    m_candidatos.clear();
    for (const int v : m_filaL) {
        if (v != bloco.Entrada && Candidato(v, bloco.Saida, dentro))
            m_candidatos.push_back(v);
    }
    for (const int c : m_candidatos) {
        for (int i = m_ini[c]; i < m_ini[c + 1]; ++i) {
            const int p = m_adj[i];
            const quint8 bit = static_cast<quint8>(1 << (i - m_ini[c]));
            if (!m_celula[p] || p == bloco.Saida || (m_semTres[c] & bit))
                continue;
            const int r = Testemunha(c, p, bloco.Entrada, bloco.Saida, dentro);
            if (r > 0)
                return true;
            if (r < 0)
                m_semTres[c] |= bit;
            if (m_trabalho > kLimiteTrabalho)
                return false;
        }
    }
    return false;
}

// Largest count over the routes that go on from raiz (already on the route,
// with its predecessors taken out) to alvo, inside the nodes allowed at this
// depth.
int TBusca::Analisa(int raiz, int alvo, int nivel)
{
    if (m_trabalho > kLimiteTrabalho) {
        m_limitado = true;
        return 0;
    }
    if (!Corta(raiz, alvo, nivel))
        return 0;

    // The blocks from raiz to alvo, walking up the block tree from alvo.
    std::vector<int> caminho;
    for (int b = m_dono[alvo];; b = m_dono[m_cabeca[b]]) {
        caminho.push_back(b);
        if (m_cabeca[b] == raiz)
            break;
    }
    std::reverse(caminho.begin(), caminho.end());

    const size_t baseMembros = m_membros.size();
    std::vector<TBlocoGrafo> blocos;
    int melhor = 0;
    for (size_t j = 0; j < caminho.size(); ++j) {
        const int b = caminho[j];
        TBlocoGrafo bloco;
        bloco.Entrada = m_cabeca[b];
        bloco.Saida = j + 1 < caminho.size() ? m_cabeca[caminho[j + 1]] : alvo;
        ++m_carimbo;
        m_marca[bloco.Entrada] = m_carimbo;
        for (int k = m_inicioMembros[b]; k < m_inicioMembros[b + 1]; ++k)
            m_marca[m_membrosCorte[k]] = m_carimbo;
        int grau = 0;
        for (int i = m_ini[bloco.Entrada]; i < m_ini[bloco.Entrada + 1]; ++i)
            grau += m_marca[m_adj[i]] == m_carimbo;
        melhor = std::max(melhor, grau);

        // Keep the block for a deeper look only if a cell in it, other than
        // its entry, has all four neighbours in it.
        bool candidato = false;
        for (int k = m_inicioMembros[b]; k < m_inicioMembros[b + 1] && !candidato; ++k)
            candidato = Candidato(m_membrosCorte[k], bloco.Saida, m_carimbo);
        if (candidato) {
            bloco.Inicio = static_cast<int>(m_membros.size());
            m_membros.insert(m_membros.end(), m_membrosCorte.begin() + m_inicioMembros[b],
                             m_membrosCorte.begin() + m_inicioMembros[b + 1]);
            bloco.Fim = static_cast<int>(m_membros.size());
            blocos.push_back(bloco);
        }
    }
    if (melhor >= 3) {
        m_achou3 = true;
        m_membros.resize(baseMembros);
        return melhor;
    }

    for (const TBlocoGrafo &bloco : blocos) {
        // Distance of every member to the nearest cell that could count 3,
        // so that steps towards one are tried first.
        ++m_carimbo;
        const int dentroDoBloco = m_carimbo;
        for (int k = bloco.Inicio; k < bloco.Fim; ++k)
            m_marca[m_membros[k]] = dentroDoBloco;
        m_marca[bloco.Entrada] = dentroDoBloco;
        if (ProcuraTestemunha(bloco, dentroDoBloco)) {
            m_achou3 = true;
            break;
        }
        m_fila.clear();
        for (int k = bloco.Inicio; k < bloco.Fim; ++k) {
            const int v = m_membros[k];
            m_distCand[v] = -1;
            if (Candidato(v, bloco.Saida, dentroDoBloco)) {
                m_distCand[v] = 0;
                m_fila.push_back(v);
            }
        }
        if (m_fila.empty())
            continue; // every such cell proven unable to count 3
        for (size_t q = 0; q < m_fila.size(); ++q) {
            const int v = m_fila[q];
            for (int i = m_ini[v]; i < m_ini[v + 1]; ++i) {
                const int u = m_adj[i];
                if (m_marca[u] == dentroDoBloco && u != bloco.Entrada && m_distCand[u] < 0) {
                    m_distCand[u] = m_distCand[v] + 1;
                    m_fila.push_back(u);
                }
            }
        }
        int passos[4];
        int nPassos = 0;
        for (int i = m_ini[bloco.Entrada]; i < m_ini[bloco.Entrada + 1]; ++i) {
            const int u = m_adj[i];
            if (m_marca[u] == dentroDoBloco && m_celula[u] && u != bloco.Saida && m_distCand[u] >= 0)
                passos[nPassos++] = u;
        }
        for (int a = 1; a < nPassos; ++a) {
            for (int b = a; b > 0 && m_distCand[passos[b]] < m_distCand[passos[b - 1]]; --b)
                std::swap(passos[b], passos[b - 1]);
        }

        for (int k = bloco.Inicio; k < bloco.Fim; ++k)
            m_nivel[m_membros[k]] = nivel + 1;
        for (int s = 0; s < nPassos && !m_achou3 && !m_limitado; ++s)
            melhor = std::max(melhor, Analisa(passos[s], bloco.Saida, nivel + 1));
        for (int k = bloco.Inicio; k < bloco.Fim; ++k)
            m_nivel[m_membros[k]] = nivel;
        if (m_achou3 || m_limitado)
            break;
    }
    m_membros.resize(baseMembros);
    return m_achou3 ? std::max(melhor, 3) : melhor;
}

TResultadoRamos TBusca::Conta(const TGradeTipos &grade, int xLargada, int yLargada)
{
    const quint8 t = grade.Tipo(xLargada, yLargada);
    if (t != 1 && t != 3)
        return {};
    m_grade = &grade;
    m_trabalho = 0;
    m_cortes = 0;
    m_limitado = false;
    m_achou3 = false;
    m_membros.clear();
    MontaGrafo();
    const int raiz = m_noDaCelula[static_cast<size_t>((xLargada - 1) + (yLargada - 1) * grade.Largura)];
    TResultadoRamos resultado;
    resultado.Ramos = Analisa(raiz, m_sink, 0);
    resultado.Limitado = m_limitado;
    resultado.Cortes = m_cortes;
    resultado.Trabalho = m_trabalho;
    return resultado;
}

} // namespace

TResultadoRamos ContaRamos(const TGradeTipos &grade, int xLargada, int yLargada)
{
    if (grade.Largura < 1 || grade.Altura < 1
        || grade.Tipos.size() != static_cast<size_t>(grade.Largura * grade.Altura))
        return {};
    static TBusca busca; // one thread: the game logic runs on the event loop
    return busca.Conta(grade, xLargada, yLargada);
}
