#pragma once

#include "map/TBloco.h"

#include <QDateTime>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class TAvisoMapa;
class TGLBaseSceneObject;
class TGLDisk;
class TGLScene;

// A player's marker on the board: a disk of the player's colour with a
// black ring, standing on the cell (X, Y).
class TPeao final
{
public:
    TPeao() = default;
    // Frees the disk and, with it, the ring.
    ~TPeao();
    Q_DISABLE_COPY_MOVE(TPeao)

    int X = 0;
    int Y = 0;
    quint32 Cor = 0; // 0x00BBGGRR
    TGLDisk *Disco = nullptr; // owned; null without a scene
    TGLDisk *Borda = nullptr; // a child of Disco
};

// What a list of .map lines holds, as far as it can be read. Valida is the
// answer of TMapa::ValidaLista; the rest tells the tools and the notices why.
struct TExameMapa
{
    bool Valida = false;
    // The failure is a line that should hold a number and does not, or a
    // missing line (rather than a well-formed but wrong value).
    bool Conversao = false;
    QString Erro; // empty when valid
    std::optional<int> Largura; // line 1, when it is a number
    std::optional<int> Altura;  // line 2, when it is a number
};

// One map: its grid of cells, its descriptive fields and its route measures.
// Cells are addressed by 1-based column x (from the left) and row y (from the
// bottom). The grid half only; the scene that draws the cells lives apart, so
// this class needs no OpenGL and no widgets.
class TMapa final
{
public:
    static constexpr int MaxLado = 50;
    static constexpr int MaxPeoes = 30;
    // Models stand this far up and cell proxies this far down, so that the
    // models are never in view while the proxies draw them on the cells.
    static constexpr float AlturaModelos = 1000.0f;
    // Route length meaning "no route"; every value from here up means that.
    static constexpr int SemCaminho = 1073741823;

    static const QString ErroArquivo;   // "Erro no arquivo de mapa"
    static const QString ErroAbertura;  // "Não foi possível abrir o mapa"
    static const QString ErroImagem;    // "Não foi possível carregar a imagem do bloco"

    explicit TMapa(TAvisoMapa *aviso = nullptr);
    ~TMapa();
    Q_DISABLE_COPY_MOVE(TMapa)

    void DefineAviso(TAvisoMapa *aviso) { m_aviso = aviso; }

    // Descriptive fields. Nome and Criador are what the file's Windows-1252
    // bytes say; Arquivo is empty for a map never loaded or saved.
    QString Nome;
    QString Criador;
    QString Arquivo;
    QDateTime Data;
    int MenorDistancia = 0;
    int NumCaminhos = 0;

    // Editor state.
    int AtualX = 0, AtualY = 0;
    int UltimoX = 0, UltimoY = 0;
    bool Arrastando = false;
    quint8 Pincel = 0; // 0 toggles path and wall, 1 places the start, 2 the finish

    bool Carregado = false;
    bool Modificado = false;
    bool Salvo = false;
    bool NovoConfirmado = false;

    int Largura = 10;
    int Altura = 10;
    // Start and finish as the file stored them; painting does not move them.
    int LargadaX = 0, LargadaY = 0, ChegadaX = 0, ChegadaY = 0;

    // --- scene ---
    // Parent of every scene object of this map; set by the screen that owns
    // both. Null: the map is a grid only (server, tools, headless client).
    // Should the container or its scene go away first, the map forgets its
    // scene objects instead of freeing them twice.
    TGLBaseSceneObject *Recipiente = nullptr;
    float LarguraTotal = 4.0f;
    float AlturaTotal = 4.0f;
    float Espaco = 0.0f;
    float LarguraBloco = 0.0f; // derived by CriaBlocos
    float AlturaBloco = 0.0f;
    int NumPeoes = 0;
    std::array<std::unique_ptr<TBloco>, 5> Modelos;           // kinds 1..4
    std::array<std::unique_ptr<TPeao>, MaxPeoes + 1> Peoes;   // 1..30

    // Rebuilds every pawn from the client's lists (items counted from 0): the
    // column of pawn k at item 2k − 2 of posicoes, its row at 2k − 1, its
    // colour text at item k − 1 of cores. At most 30 pawns and no more than
    // posicoes holds. Pawns with a position that is no number or not on the
    // grid are left out; an unreadable colour draws black. The cells are
    // not touched.
    void PosicionaPeoes(int n, const QStringList &posicoes, const QStringList &cores);
    // A text colour readable on the background cor (both 0x00BBGGRR).
    static quint32 CorContraste(quint32 cor);
    // Centre of cell (x, y) in the container's frame (z = 0).
    QPointF CentroBloco(int x, int y) const;

    // The cell at (x, y), or nullptr outside the cells that exist.
    TBloco *Bloco(int x, int y) const;

    // Grid cells: CriaBlocos makes one per position of Largura × Altura with
    // kind 0 (Largura and Altura must be 1..50) and, with a container, the
    // four models and one proxy per cell showing the start picture until
    // AtualizaBloco; LiberaBlocos removes cells, models and pawns.
    void CriaBlocos();
    void LiberaBlocos();
    // Shows the cell's kind: its proxy draws the model of that kind.
    void AtualizaBloco(TBloco *bloco);

    // --- .map lines ---
    static TExameMapa ExaminaLista(const QStringList &linhas);
    static bool ValidaLista(const QStringList &linhas) { return ExaminaLista(linhas).Valida; }
    // Loads lines of a .map file (or of the map message). False, with the
    // notice "Erro no arquivo de mapa", when they are ill-formed; the map is
    // then untouched.
    bool CarregaDeLista(const QStringList &linhas);
    // Opens a .map file; true when loaded. On failure the notice is
    // "Não foi possível abrir o mapa" and nothing changes.
    bool AbreMapa(const QString &caminho);
    // Reads size and information lines of the file at Arquivo without
    // touching the cells; true when the file is valid.
    bool LeInformacoes();
    // The lines of the current map (recomputes the distance line).
    QStringList SalvaEmLista();

    // Bytes of a file or message to lines: CR LF, a lone CR or a lone LF end
    // a line; a last line without an end still counts.
    static QStringList LinhasDeBytes(const QByteArray &bytes);
    // Lines to file bytes: Windows-1252, CR LF after every line.
    static QByteArray BytesDeLinhas(const QStringList &linhas);
    // Reads a file into lines; an unreadable (or absurdly large) file gives
    // nullopt and the reason in *erro.
    static std::optional<QStringList> LeLinhas(const QString &caminho, QString *erro = nullptr);
    // Writes the lines with CR LF; false when the file cannot be written.
    static bool GravaLinhas(const QString &caminho, const QStringList &linhas);

    // Date line: the system's short date, a blank and the long time; the
    // time is left out at exactly midnight.
    static QString TextoDeData(const QDateTime &data);
    static std::optional<QDateTime> DataDeTexto(const QString &texto);

    // --- grid operations ---
    int ContaTipo(quint8 tipo) const; // kind 0 counts every cell
    // Row-by-row scan, the last one met; (0, 0) when absent.
    QPoint PosicaoLargada() const;
    QPoint PosicaoChegada() const;
    QPoint PosicaoDoTipo(quint8 tipo) const;
    void AplicaPincel(TBloco *bloco);
    void PintaBloco(TBloco *bloco);
    void GaranteUnicidade();
    // Column-by-column scan: the first other cell of the same kind as (x, y)
    // becomes a wall and is returned.
    TBloco *RemoveRepetido(int x, int y);
    void PreencheParedes();

    // --- routes ---
    // Shortest route length from (x, y) to the finish, both ends counted; 1 on
    // the finish; SemCaminho off the grid, on a blocking cell or without a
    // route. A lookup in a distance field built once per state of the cells.
    int Distancia(int x, int y) const;
    // Sets NumCaminhos and, when start, finish and a path cell exist,
    // MenorDistancia; returns MenorDistancia or 0.
    int CalculaMenorDistancia();
    // The start the route measures use: column-by-column scan, the last met;
    // (0, 0) when absent.
    QPoint LargadaDaBusca() const;
    // Start, finish, a path cell and a route between them.
    bool Completo();

private:
    void LeCampos(const QStringList &linhas, int h);
    class Observador;
    friend class TBloco;
    friend class Observador;
    void CriaCena();
    void LiberaPeoes();
    void EsqueceCena();
    void ObservaCena(TGLScene *cena);
    void TipoMudou() { ++m_geracao; }
    void Avisa(const QString &texto) const;
    void ConstroiDistancias() const;

    TAvisoMapa *m_aviso = nullptr;
    std::unique_ptr<Observador> m_observador;
    TGLScene *m_cenaObservada = nullptr;
    std::array<std::array<std::unique_ptr<TBloco>, MaxLado + 1>, MaxLado + 1> m_blocos;
    int m_colunasCriadas = 0; // size of the cells that exist
    int m_linhasCriadas = 0;
    quint64 m_geracao = 1; // bumps on every change of a cell's kind or of the cells

    // Distance field of Distancia, indexed (x - 1) + (y - 1) * MaxLado.
    mutable std::vector<int> m_distancias;
    mutable quint64 m_geracaoDistancias = 0;
    mutable QPoint m_tamanhoDistancias;
};
