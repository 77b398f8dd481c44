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
// seen. Steps towards those cells are tried first, which finds a 3 at once in
// open areas; what remains exhaustive is the search inside blocks where no 3
// exists, and those shrink block by block as the route eats them.

namespace {

constexpr long long kLimiteTrabalho = 4'000'000; // nodes visited, all steps together

class TBusca
{
public:
    explicit TBusca(const TGradeTipos &grade) : m_grade(grade) {}

    TResultadoRamos Conta(int xLargada, int yLargada);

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

    const TGradeTipos &m_grade;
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

    long long m_trabalho = 0;
    bool m_limitado = false;
    bool m_achou3 = false;
};

void TBusca::MontaGrafo()
{
    const int w = m_grade.Largura;
    const int h = m_grade.Altura;
    static constexpr int kDx[] = {1, -1, 0, 0};
    static constexpr int kDy[] = {0, 0, 1, -1};
    const auto andavel = [](quint8 t) { return t == 1 || t == 3; };

    m_noDaCelula.assign(static_cast<size_t>(w * h), -1);
    int n = 0;
    int lados = 0;
    for (int y = 1; y <= h; ++y) {
        for (int x = 1; x <= w; ++x) {
            if (!andavel(m_grade.Tipo(x, y)))
                continue;
            m_noDaCelula[static_cast<size_t>((x - 1) + (y - 1) * w)] = n++;
            for (int k = 0; k < 4; ++k)
                lados += m_grade.Tipo(x + kDx[k], y + kDy[k]) == 2;
        }
    }
    const int celulas = n;
    m_sink = celulas + lados;
    const int total = m_sink + 1;
    m_celula.assign(static_cast<size_t>(total), 0);
    std::fill(m_celula.begin(), m_celula.begin() + celulas, 1);

    // Degrees, then the rows.
    std::vector<int> grau(static_cast<size_t>(total), 0);
    std::vector<std::pair<int, int>> arestas;
    arestas.reserve(static_cast<size_t>(celulas * 2 + lados * 2));
    int lado = celulas;
    for (int y = 1; y <= h; ++y) {
        for (int x = 1; x <= w; ++x) {
            const int v = m_noDaCelula[static_cast<size_t>((x - 1) + (y - 1) * w)];
            if (v < 0)
                continue;
            for (int k = 0; k < 4; ++k) {
                const int nx = x + kDx[k];
                const int ny = y + kDy[k];
                const quint8 t = m_grade.Tipo(nx, ny);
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
    std::vector<int> pos(m_ini.begin(), m_ini.end() - 1);
    for (const auto &[a, b] : arestas) {
        m_adj[pos[a]++] = b;
        m_adj[pos[b]++] = a;
    }

    for (auto *v : {&m_visto, &m_disc, &m_low, &m_pai, &m_dono, &m_marca, &m_distCand})
        v->assign(static_cast<size_t>(total), 0);
    m_nivel.assign(static_cast<size_t>(total), 0);
    m_pilha.reserve(static_cast<size_t>(total));
    m_quadro.reserve(static_cast<size_t>(total));
    m_arestaQuadro.reserve(static_cast<size_t>(total));
    m_fila.reserve(static_cast<size_t>(total));
}

// Tarjan's blocks of the nodes allowed at this depth that raiz reaches.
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
            if (!Permitido(u, nivel))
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
    return m_visto[alvo] == m_rodada;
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
        for (int k = m_inicioMembros[b]; k < m_inicioMembros[b + 1] && !candidato; ++k) {
            const int v = m_membrosCorte[k];
            if (!m_celula[v] || v == bloco.Saida || m_ini[v + 1] - m_ini[v] < 4)
                continue;
            int dentro = 0;
            for (int i = m_ini[v]; i < m_ini[v + 1]; ++i)
                dentro += m_marca[m_adj[i]] == m_carimbo;
            candidato = dentro == 4;
        }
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
        m_fila.clear();
        for (int k = bloco.Inicio; k < bloco.Fim; ++k) {
            const int v = m_membros[k];
            m_distCand[v] = -1;
            if (!m_celula[v] || v == bloco.Saida)
                continue;
            int dentro = 0;
            for (int i = m_ini[v]; i < m_ini[v + 1]; ++i)
                dentro += m_marca[m_adj[i]] == dentroDoBloco;
            if (dentro == 4) {
                m_distCand[v] = 0;
                m_fila.push_back(v);
            }
        }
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

TResultadoRamos TBusca::Conta(int xLargada, int yLargada)
{
    const quint8 t = m_grade.Tipo(xLargada, yLargada);
    if (t != 1 && t != 3)
        return {};
    MontaGrafo();
    const int raiz = m_noDaCelula[static_cast<size_t>((xLargada - 1) + (yLargada - 1) * m_grade.Largura)];
    TResultadoRamos resultado;
    resultado.Ramos = Analisa(raiz, m_sink, 0);
    resultado.Limitado = m_limitado;
    return resultado;
}

} // namespace

TResultadoRamos ContaRamos(const TGradeTipos &grade, int xLargada, int yLargada)
{
    if (grade.Largura < 1 || grade.Altura < 1
        || grade.Tipos.size() != static_cast<size_t>(grade.Largura * grade.Altura))
        return {};
    TBusca busca(grade);
    return busca.Conta(xLargada, yLargada);
}
