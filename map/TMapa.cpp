/*
 * Keeps a map as a grid of up to 50 × 50 cells and, when a container is set, mirrors it into a
 * scene: four model sprites lifted out of view and one proxy per cell that draws the model of the
 * cell's kind. Text in the .map line format is first checked by ExaminaLista and only then loaded,
 * so a bad file leaves the map as it was; saving writes the same layout back with freshly computed
 * route measures. Every change of a cell's kind goes through TBloco::DefineTipo, which bumps the
 * map's generation counter, and Distancia rebuilds its cached distance field only when that
 * counter or the size differs. An observer on the scene clears every scene pointer when the
 * container or an ancestor is removed, so the later destructors do not free those objects a second
 * time.
 */
#include "map/TMapa.h"

#include "map/AvisoMapa.h"
#include "map/Ramos.h"
#include "map/cena/Cena.h"
#include "map/cena/Recursos.h"
#include "net/Cp1252.h"
#include "net/Protocolo.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <deque>

// Notice headers; the failing reason is appended below them on a new line only for conversion
// faults or unreadable files.
const QString TMapa::ErroArquivo = QStringLiteral("Erro no arquivo de mapa");
const QString TMapa::ErroAbertura = QString::fromUtf8("Não foi possível abrir o mapa");
const QString TMapa::ErroImagem = QString::fromUtf8("Não foi possível carregar a imagem do bloco");

namespace {

// A valid map file is at most 60 short lines; anything this large is not one,
// and reading it whole would only cost memory.
constexpr qint64 kMaiorArquivo = 1 << 20;

// Plain decimal integer, an optional sign and digits only, within int32.
std::optional<int> Inteiro(const QString &texto)
{
    // More than 12 characters cannot be a sign and ten digits, so longer text is refused before
    // the loop can overflow; even 12 digits stay within qint64 and are caught by the range check.
    if (texto.isEmpty() || texto.size() > 12)
        return std::nullopt;
    qsizetype i = 0;
    bool negativo = false;
    if (texto[0] == u'-' || texto[0] == u'+') {
        negativo = texto[0] == u'-';
        i = 1;
    }
    // A lone "+" or "-" has no digits and is refused; "-5" gives -5 and "12a" gives nullopt.
    if (i == texto.size())
        return std::nullopt;
    qint64 valor = 0;
    for (; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        valor = valor * 10 + (c - u'0');
    }
    if (negativo)
        valor = -valor;
    if (valor < INT32_MIN || valor > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(valor);
}

// Shortens a quoted line for a notice: a 30-character line shows its first 20 characters followed
// by "...".
QString Trecho(const QString &linha)
{
    return linha.size() > 20 ? linha.left(20) + QStringLiteral("...") : linha;
}

// Takes the result by value so the width and height already read stay in the failure that is
// returned.
TExameMapa Falha(TExameMapa exame, const QString &erro, bool conversao = false)
{
    exame.Valida = false;
    exame.Conversao = conversao;
    exame.Erro = erro;
    return exame;
}

// Only start and path cells carry a route; finish cells end it and walls block it.
bool Andavel(quint8 tipo)
{
    return tipo == TipoBloco::Largada || tipo == TipoBloco::Caminho;
}

} // namespace

void TBloco::DefineTipo(quint8 tipo)
{
    // Setting the same kind again leaves the generation alone, so the cached distances stay valid.
    if (tipo == m_tipo)
        return;
    m_tipo = tipo;
    // Models are built with a null map, so changing their kind never touches any map's generation.
    if (m_mapa)
        m_mapa->TipoMudou();
}

// Watches the container's scene: if the container (or anything above it,
// or the whole scene) goes away before the map, the map's scene objects go
// with it and the map must not free them again.
class TMapa::Observador final : public TGLObservadorCena
{
public:
    explicit Observador(TMapa *mapa) : m_mapa(mapa) {}
    void ObjetoAdicionado(TGLBaseSceneObject *) override {}
    void ObjetoMudou(TGLBaseSceneObject *, TGLMudanca) override {}
    void ObjetoRemovido(TGLBaseSceneObject *obj) override
    {
        // Walks from the container up through its parents, so removing the container itself or any
        // ancestor counts.
        for (const TGLBaseSceneObject *o = m_mapa->Recipiente; o; o = o->Parent()) {
            if (o == obj) {
                m_mapa->EsqueceCena();
                return;
            }
        }
    }
    void CenaDestruida() override
    {
        // Cleared before EsqueceCena so that ObservaCena never tries to unsubscribe from a scene
        // that no longer exists.
        m_mapa->m_cenaObservada = nullptr;
        m_mapa->EsqueceCena();
    }

private:
    TMapa *m_mapa;
};

TBloco::~TBloco()
{
    // After EsqueceCena both pointers are null and these deletes do nothing.
    delete Proxy;
    delete Sprite;
}

TPeao::~TPeao()
{
    delete Disco; // the ring is its child
}

TMapa::TMapa(TAvisoMapa *aviso) : m_aviso(aviso) {}

TMapa::~TMapa()
{
    // Cells, models and pawns free their scene objects while the observer is still subscribed; it
    // is unsubscribed afterwards.
    LiberaBlocos();
    ObservaCena(nullptr);
}

void TMapa::Avisa(const QString &texto) const
{
    // Without a notice sink the text is dropped and the caller only sees the return value.
    if (m_aviso)
        m_aviso->MostraAviso(texto);
}

TBloco *TMapa::Bloco(int x, int y) const
{
    // Bounded by the size actually built rather than Largura and Altura, so changing those fields
    // before CriaBlocos cannot reach empty slots.
    if (x < 1 || y < 1 || x > m_colunasCriadas || y > m_linhasCriadas)
        return nullptr;
    return m_blocos[x][y].get();
}

QPointF TMapa::CentroBloco(int x, int y) const
{
    // Cells are spread evenly around the origin: with LarguraTotal 4, 10 columns and no gap, each
    // cell is 0.4 wide, column 1 centres at −1.8 and column 10 at 1.8.
    return QPointF((LarguraBloco + Espaco) * (x - 1) - LarguraTotal / 2 + LarguraBloco / 2 + Espaco / 2,
                   (AlturaBloco + Espaco) * (y - 1) - AlturaTotal / 2 + AlturaBloco / 2 + Espaco / 2);
}

void TMapa::CriaBlocos()
{
    // CriaBlocos also resets the editor state below, so any rebuild counts as a fresh, unsaved
    // map.
    LiberaBlocos();
    Modificado = false;
    Salvo = false;
    Pincel = 0;
    // Sizes come from files, messages and the size dialog; only 1..50 can be held.
    const int colunas = qBound(0, Largura, MaxLado);
    const int linhas = qBound(0, Altura, MaxLado);
    // With Largura 0 the width stays 0 instead of dividing by zero, and no cells are made.
    LarguraBloco = colunas > 0 ? LarguraTotal / colunas - Espaco : 0.0f;
    AlturaBloco = linhas > 0 ? AlturaTotal / linhas - Espaco : 0.0f;
    for (int x = 1; x <= colunas; ++x) {
        for (int y = 1; y <= linhas; ++y)
            m_blocos[x][y] = std::make_unique<TBloco>(this, x, y);
    }
    m_colunasCriadas = colunas;
    m_linhasCriadas = linhas;
    // Bumped here as well as in LiberaBlocos so that a distance field built for the old cells is
    // never reused.
    ++m_geracao;
    if (Recipiente)
        CriaCena();
}

void TMapa::CriaCena()
{
    static const char *const kImagens[5] = {nullptr, "Largada.jpg", "Chegada.jpg", "Caminho.jpg", "asfalto.jpg"};
    // Subscribes before any object is added, so that losing the container during the build is
    // still noticed.
    ObservaCena(Recipiente->Scene());
    QStringList erros;
    for (int k = 1; k <= 4; ++k) {
        auto modelo = std::make_unique<TBloco>(nullptr, 0, 0);
        modelo->DefineTipo(static_cast<quint8>(k));
        // Each model is a sprite under the container, scaled to one cell and raised to
        // AlturaModelos.
        TGLSprite *sprite = Recipiente->AddNewChild<TGLSprite>();
        modelo->Sprite = sprite;
        // A missing picture is reported and the cells of that kind show a
        // plain face: the map stays whole and usable.
        QString erro;
        const QString caminho = LocalizaRecurso(QString::fromLatin1(kImagens[k]), &erro);
        if (caminho.isEmpty() || !sprite->Material.Texture.LoadFromFile(caminho, &erro))
            erros << erro;
        sprite->Material.Texture.SetEnabled(true);
        sprite->Scale.SetX(LarguraBloco);
        sprite->Scale.SetY(AlturaBloco);
        sprite->Position.SetY(AlturaModelos);
        Modelos[static_cast<size_t>(k)] = std::move(modelo);
    }
    for (int x = 1; x <= m_colunasCriadas; ++x) {
        for (int y = 1; y <= m_linhasCriadas; ++y) {
            TBloco *bloco = m_blocos[x][y].get();
            for (int k = 1; k <= 4; ++k)
                bloco->Modelo[static_cast<size_t>(k)] = Modelos[static_cast<size_t>(k)]->Sprite;
            auto *proxy = Recipiente->AddNewChild<TGLProxyObject>();
            // The proxy carries the cell's column in Tag and its row in TagFloat.
            proxy->Tag = x;
            proxy->TagFloat = static_cast<float>(y);
            const QPointF c = CentroBloco(x, y);
            // The proxy is lowered by AlturaModelos, the same amount the models are raised, so the
            // model is drawn at the cell's centre.
            proxy->Position.Set(static_cast<float>(c.x()), static_cast<float>(c.y()) - AlturaModelos, 0.0f);
            // Every proxy starts by showing the start picture; the cell's real kind appears only
            // after AtualizaBloco.
            proxy->SetMasterObject(bloco->Modelo[TipoBloco::Largada]);
            bloco->Proxy = proxy;
        }
    }
    if (!erros.isEmpty())
        Avisa(ErroImagem + u'\n' + erros.join(u'\n'));
}

void TMapa::LiberaBlocos()
{
    // Pawns go first, then cells with their proxies, then the models whose sprites the proxies
    // draw.
    LiberaPeoes();
    for (auto &coluna : m_blocos) {
        for (auto &bloco : coluna)
            bloco.reset();
    }
    for (auto &modelo : Modelos)
        modelo.reset();
    m_colunasCriadas = 0;
    m_linhasCriadas = 0;
    ++m_geracao;
}

void TMapa::LiberaPeoes()
{
    for (auto &peao : Peoes)
        peao.reset();
}

void TMapa::EsqueceCena()
{
    // The objects are being freed by their parent: only drop the pointers.
    for (auto &coluna : m_blocos) {
        for (auto &bloco : coluna) {
            if (bloco) {
                bloco->Proxy = nullptr;
                bloco->Modelo.fill(nullptr);
            }
        }
    }
    for (auto &modelo : Modelos) {
        if (modelo)
            modelo->Sprite = nullptr;
    }
    for (auto &peao : Peoes) {
        if (peao) {
            peao->Disco = nullptr;
            peao->Borda = nullptr;
        }
    }
    // Clearing the container also keeps the next CriaBlocos from building a scene under it.
    Recipiente = nullptr;
}

void TMapa::ObservaCena(TGLScene *cena)
{
    if (cena == m_cenaObservada)
        return;
    // The observer is made lazily and kept for the map's lifetime; only its subscription moves
    // from scene to scene.
    if (!m_observador)
        m_observador = std::make_unique<Observador>(this);
    if (m_cenaObservada)
        m_cenaObservada->RemoveObservador(m_observador.get());
    m_cenaObservada = cena;
    // A null scene only unsubscribes, as the destructor does.
    if (cena)
        cena->AdicionaObservador(m_observador.get());
}

void TMapa::AtualizaBloco(TBloco *bloco)
{
    if (!bloco || !bloco->Proxy)
        return;
    const quint8 tipo = bloco->Tipo();
    // Kind 0 and values above 4 leave the proxy showing what it already showed.
    if (tipo >= TipoBloco::Largada && tipo <= TipoBloco::Parede && bloco->Modelo[tipo])
        bloco->Proxy->SetMasterObject(bloco->Modelo[tipo]);
}

void TMapa::PosicionaPeoes(int n, const QStringList &posicoes, const QStringList &cores)
{
    // One pawn per pair of items; this count stays even when some pawns are skipped below.
    NumPeoes = static_cast<int>(posicoes.size() / 2);
    int a = 1;
    // a is the smallest side of a square that holds every pawn: 5 pawns give a = 3, a 3 × 3 grid
    // of slots.
    while (a * a < NumPeoes)
        ++a;
    LiberaPeoes();
    // The lists come from the network: never more pawns than slots, than
    // positions given, or than slots per cell.
    n = std::min({n, MaxPeoes, NumPeoes});
    const float e = 1.0f; // the model picture is 1 × 1 before its scale
    // Slot spacing within a unit cell: with a = 3, l = 0.25 and slot centres lie at 0.25, 0.5 and
    // 0.75 of the cell.
    const float l = e / static_cast<float>(a + 1);
    for (int k = 1; k <= n; ++k) {
        const auto x = Forma::LeInteiro(posicoes[2 * k - 2].trimmed());
        const auto y = Forma::LeInteiro(posicoes[2 * k - 1].trimmed());
        // A skipped pawn leaves its slot k empty, so later pawns keep their own index.
        if (!x || !y || !Bloco(*x, *y))
            continue;
        auto peao = std::make_unique<TPeao>();
        peao->X = *x;
        peao->Y = *y;
        const auto cor = k - 1 < cores.size() ? Forma::LeCor(cores[k - 1].trimmed()) : std::nullopt;
        // Only the low 24 bits are kept, so a colour is always 0x00BBGGRR.
        peao->Cor = cor.value_or(0) & 0xFFFFFFu;
        if (Recipiente && Modelos[TipoBloco::Largada] && Modelos[TipoBloco::Largada]->Sprite) {
            const TGLSprite *modelo = Modelos[TipoBloco::Largada]->Sprite;
            // The start model's scale is the size of one cell, which sizes and places each disk.
            const float lb = modelo->Scale.X();
            const float ab = modelo->Scale.Y();
            auto *disco = Recipiente->AddNewChild<TGLDisk>();
            // The tag 100 × k tells pawn disks apart from one another.
            disco->Tag = 100 * k;
            disco->Scale.Set(lb / 2, ab / 2, 1.0f);
            disco->Material.SetEmissionCor(peao->Cor);
            disco->Material.SetDiffuse(QVector4D(0, 0, 0, 1));
            auto *borda = disco->AddNewChild<TGLDisk>();
            borda->Material.SetDiffuse(QVector4D(0, 0, 0, 1));
            // Half of a slot's width before the disk's scale; the ring runs from this radius to
            // 1.2 times it.
            const float raio = e / static_cast<float>(a) / 2;
            disco->SetOuterRadius(raio);
            borda->SetInnerRadius(raio);
            borda->SetOuterRadius(1.2f * raio);
            // Pawn k fills slots row by row: with a = 3, pawn 5 goes to column 1, row 1 (both from
            // 0).
            const int c = (k - 1) % a;
            const int r = (k - 1) / a;
            const QPointF centro = CentroBloco(peao->X, peao->Y);
            // Offsets around the cell centre: with a = 3, column 0 lands at −0.25 of the cell
            // width and column 2 at +0.25.
            disco->Position.Set(static_cast<float>(centro.x()) + lb * (l * (c + 1) - e / 2),
                                static_cast<float>(centro.y()) + ab * (l * (r + 1) - e / 2), 0.0001f);
            peao->Disco = disco;
            peao->Borda = borda;
        }
        Peoes[static_cast<size_t>(k)] = std::move(peao);
    }
}

quint32 TMapa::CorContraste(quint32 cor)
{
    const quint32 r = cor & 0xFFu;
    const quint32 g = (cor >> 8) & 0xFFu;
    const quint32 b = (cor >> 16) & 0xFFu;
    const auto cinza = [](quint32 v) { return v >= 120 && v <= 134; };
    // Mid-grey backgrounds, every channel within 120..134, would give a mid-grey complement, so
    // black is returned instead.
    if (cinza(r) && cinza(g) && cinza(b))
        return 0;
    // Complements with red and blue exchanged.
    return ((255 - r) << 16) | ((255 - g) << 8) | (255 - b);
}

// ---------------------------------------------------------------- .map lines

TExameMapa TMapa::ExaminaLista(const QStringList &linhas)
{
    TExameMapa exame;
    // Layout: width, height, h grid lines with the top row first, then name, creator, date,
    // distance, start column and row, finish column and row, h + 10 lines in all.
    if (linhas.size() < 2)
        return Falha(exame, QStringLiteral("faltam as linhas de largura e altura"), true);
    exame.Largura = Inteiro(linhas[0]);
    if (!exame.Largura)
        return Falha(exame, QString::fromUtf8("linha 1 (largura) não é um número: \"%1\"").arg(Trecho(linhas[0])), true);
    exame.Altura = Inteiro(linhas[1]);
    if (!exame.Altura)
        return Falha(exame, QString::fromUtf8("linha 2 (altura) não é um número: \"%1\"").arg(Trecho(linhas[1])), true);
    const int w = *exame.Largura;
    const int h = *exame.Altura;
    // A size out of range is a well-formed wrong value, so Conversao stays false and the notice
    // shows no detail.
    if (w < 1 || w > MaxLado || h < 1 || h > MaxLado)
        return Falha(exame, QString::fromUtf8("tamanho %1 × %2 fora de 1..%3").arg(w).arg(h).arg(MaxLado));
    // Example: width 3 and height 2 need exactly 12 lines.
    if (linhas.size() != h + 10)
        return Falha(exame, QString::fromUtf8("%1 linhas; um mapa de altura %2 tem %3").arg(linhas.size()).arg(h).arg(h + 10));

    // Every grid line is looked at, so the first fault reported is the
    // first in the file whatever its kind.
    for (int i = 2; i < h + 2; ++i) {
        const QString &linha = linhas[i];
        if (linha.size() != w)
            return Falha(exame, QString::fromUtf8("linha %1 tem %2 caracteres; a largura é %3").arg(i + 1).arg(linha.size()).arg(w));
        for (qsizetype j = 0; j < linha.size(); ++j) {
            const char16_t c = linha[j].unicode();
            // A non-digit is a conversion fault; the digits 0 and 5..9 are well-formed but out of
            // range.
            if (c < u'0' || c > u'9')
                return Falha(exame, QString::fromUtf8("linha %1, coluna %2: \"%3\" não é um algarismo").arg(i + 1).arg(j + 1).arg(linha[j]), true);
            if (c < u'1' || c > u'4')
                return Falha(exame, QString::fromUtf8("linha %1, coluna %2: tipo %3 fora de 1..4").arg(i + 1).arg(j + 1).arg(linha[j]));
        }
    }
    static const char *const kNomes[] = {"distância", "coluna da largada", "linha da largada",
                                         "coluna da chegada", "linha da chegada"};
    // For h = 2 the five numeric lines sit at indices 7 to 11; name, creator and date are not
    // checked.
    for (int k = 0; k < 5; ++k) {
        const int i = h + 5 + k;
        if (!Inteiro(linhas[i]))
            return Falha(exame, QString::fromUtf8("linha %1 (%2) não é um número: \"%3\"").arg(i + 1).arg(QString::fromUtf8(kNomes[k])).arg(Trecho(linhas[i])), true);
    }
    exame.Valida = true;
    return exame;
}

bool TMapa::CarregaDeLista(const QStringList &linhas)
{
    const TExameMapa exame = ExaminaLista(linhas);
    if (!exame.Valida) {
        Avisa(exame.Conversao ? ErroArquivo + u'\n' + exame.Erro : ErroArquivo);
        return false;
    }
    // CriaBlocos frees again on its own; the grid is rebuilt from scratch either way.
    LiberaBlocos();
    Largura = *exame.Largura;
    Altura = *exame.Altura;
    CriaBlocos();
    for (int y = Altura; y >= 1; --y) {
        // The file lists the top row first: with Altura 3, row 3 reads linhas[2] and row 1 reads
        // linhas[4].
        const QString &linha = linhas[2 + Altura - y];
        for (int x = 1; x <= Largura; ++x) {
            TBloco *bloco = Bloco(x, y);
            // The grid was checked to hold only '1'..'4', so each kind is 1..4.
            bloco->DefineTipo(static_cast<quint8>(linha[x - 1].unicode() - u'0'));
            AtualizaBloco(bloco);
        }
    }
    LeCampos(linhas, Altura);
    return true;
}

// The information lines below a grid of h rows; the lines were validated.
void TMapa::LeCampos(const QStringList &linhas, int h)
{
    Nome = linhas[h + 2];
    Criador = linhas[h + 3];
    // A date line that cannot be read leaves Data as it was.
    if (const auto data = DataDeTexto(linhas[h + 4]))
        Data = *data;
    // Dereferencing is sound only because ExaminaLista checked these lines.
    MenorDistancia = *Inteiro(linhas[h + 5]);
    LargadaX = *Inteiro(linhas[h + 6]);
    LargadaY = *Inteiro(linhas[h + 7]);
    ChegadaX = *Inteiro(linhas[h + 8]);
    ChegadaY = *Inteiro(linhas[h + 9]);
}

bool TMapa::AbreMapa(const QString &caminho)
{
    QString erro;
    const auto linhas = LeLinhas(caminho, &erro);
    if (!linhas) {
        Avisa(ErroAbertura + u'\n' + erro);
        return false;
    }
    const TExameMapa exame = ExaminaLista(*linhas);
    // Checked here too so that the notice reads "could not open" instead of the one CarregaDeLista
    // would show.
    if (!exame.Valida) {
        Avisa(exame.Conversao ? ErroAbertura + u'\n' + exame.Erro : ErroAbertura);
        return false;
    }
    CarregaDeLista(*linhas);
    Arquivo = caminho;
    Carregado = true;
    // Set after loading, because CriaBlocos clears Salvo.
    Salvo = true;
    return true;
}

bool TMapa::LeInformacoes()
{
    // An unreadable file yields an empty list, which fails the check with no size, so nothing
    // changes.
    const QStringList linhas = LeLinhas(Arquivo).value_or(QStringList());
    const TExameMapa exame = ExaminaLista(linhas);
    // The size is taken even from an invalid file, as long as it can be held.
    if (exame.Largura && exame.Altura && *exame.Largura >= 1 && *exame.Largura <= MaxLado
        && *exame.Altura >= 1 && *exame.Altura <= MaxLado) {
        Largura = *exame.Largura;
        Altura = *exame.Altura;
    }
    if (!exame.Valida)
        return false;
    const int h = *exame.Altura;
    LeCampos(linhas, h);
    return true;
}

QStringList TMapa::SalvaEmLista()
{
    QStringList linhas;
    linhas << QString::number(Largura) << QString::number(Altura);
    for (int y = Altura; y >= 1; --y) {
        // Missing cells and cells still of kind 0 are written as '0', which ExaminaLista refuses
        // when the file is read back.
        QString linha(qMax(0, Largura), u'0');
        for (int x = 1; x <= Largura; ++x) {
            const TBloco *bloco = Bloco(x, y);
            const quint8 tipo = bloco ? bloco->Tipo() : 0;
            if (tipo >= 1 && tipo <= 4)
                linha[x - 1] = QChar(u'0' + tipo);
        }
        linhas << linha;
    }
    linhas << Nome << Criador << TextoDeData(Data);
    // Also updates MenorDistancia and NumCaminhos; a map without a route writes 0 or SemCaminho
    // here.
    linhas << QString::number(CalculaMenorDistancia());
    // The positions come from the grid, not from LargadaX and the fields next to it.
    const QPoint largada = PosicaoLargada();
    const QPoint chegada = PosicaoChegada();
    linhas << QString::number(largada.x()) << QString::number(largada.y())
           << QString::number(chegada.x()) << QString::number(chegada.y());
    return linhas;
}

QStringList TMapa::LinhasDeBytes(const QByteArray &bytes)
{
    QStringList linhas;
    qsizetype inicio = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        linhas << DeCp1252(bytes.mid(inicio, i - inicio));
        // CR LF counts as one end: "a\r\nb\rc\n" gives "a", "b" and "c", while "a\n\n" gives "a"
        // and an empty line.
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        inicio = i + 1;
    }
    // A trailing end adds no extra empty line; empty input gives an empty list.
    if (inicio < n)
        linhas << DeCp1252(bytes.mid(inicio));
    return linhas;
}

QByteArray TMapa::BytesDeLinhas(const QStringList &linhas)
{
    QByteArray bytes;
    for (const QString &linha : linhas) {
        bytes += ParaCp1252(linha);
        bytes += "\r\n";
    }
    return bytes;
}

std::optional<QStringList> TMapa::LeLinhas(const QString &caminho, QString *erro)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = arquivo.errorString();
        return std::nullopt;
    }
    // Reading one byte past the limit tells an oversized file apart from one exactly at the limit
    // without reading it whole.
    const QByteArray bytes = arquivo.read(kMaiorArquivo + 1);
    if (bytes.size() > kMaiorArquivo) {
        if (erro)
            *erro = QStringLiteral("arquivo grande demais para um mapa");
        return std::nullopt;
    }
    return LinhasDeBytes(bytes);
}

bool TMapa::GravaLinhas(const QString &caminho, const QStringList &linhas)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old file intact.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        return false;
    arquivo.write(BytesDeLinhas(linhas));
    // A write error earlier makes commit fail, so the single result covers both steps.
    return arquivo.commit();
}

// ---------------------------------------------------------------- date line

namespace {

QString FormatoData()
{
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

QString FormatoHora()
{
    return QLocale::system().timeFormat(QLocale::LongFormat);
}

// A two-digit year form reads "26" as 1926; put such years in the century
// that lies nearest to today, as people mean them.
QDate AjustaSeculo(QDate data, const QString &formato)
{
    // A four-digit year form already names its century.
    if (!data.isValid() || formato.contains(QStringLiteral("yyyy")))
        return data;
    const int hoje = QDate::currentDate().year();
    // A parsed year more than 50 years before the current one is raised a century at a time until
    // it is not.
    while (data.year() < hoje - 50)
        data = data.addYears(100);
    return data;
}

} // namespace

QString TMapa::TextoDeData(const QDateTime &data)
{
    if (!data.isValid())
        return {};
    const QLocale local = QLocale::system();
    QString texto = local.toString(data.date(), FormatoData());
    // The time is left out only at exactly midnight, which DataDeTexto reads back as the date
    // alone.
    if (data.time() != QTime(0, 0))
        texto += u' ' + local.toString(data.time(), FormatoHora());
    return texto;
}

std::optional<QDateTime> TMapa::DataDeTexto(const QString &texto)
{
    const QLocale local = QLocale::system();
    const QString fData = FormatoData();
    // A line with no time is the date alone and reads as midnight.
    const QDate soData = AjustaSeculo(local.toDate(texto, fData), fData);
    if (soData.isValid())
        return QDateTime(soData, QTime(0, 0));
    // The date is the part before the first blank the date form does not have.
    const int brancosData = fData.count(u' ');
    qsizetype corte = -1;
    // A form with no blanks cuts at the first blank; a form with two blanks cuts at the third.
    for (int i = 0; i <= brancosData; ++i) {
        corte = texto.indexOf(u' ', corte + 1);
        if (corte < 0)
            return std::nullopt;
    }
    const QDate data = AjustaSeculo(local.toDate(texto.left(corte), fData), fData);
    if (!data.isValid())
        return std::nullopt;
    const QString resto = texto.mid(corte + 1);
    QTime hora = local.toTime(resto, FormatoHora());
    if (!hora.isValid()) {
        // A time-zone name that the parser does not know: read the clock
        // part alone, the zone is only decoration here.
        QString formato = FormatoHora();
        // Drops the zone field from the form, and the last word of the text is dropped to match
        // it.
        formato.remove(QStringLiteral(" t")).remove(u't');
        const qsizetype ultimo = resto.lastIndexOf(u' ');
        if (ultimo > 0)
            hora = local.toTime(resto.left(ultimo), formato.trimmed());
    }
    if (!hora.isValid())
        return std::nullopt;
    return QDateTime(data, hora);
}

// ---------------------------------------------------------------- grid operations

int TMapa::ContaTipo(quint8 tipo) const
{
    int n = 0;
    // Only positions within Largura × Altura that have a cell are counted.
    for (int x = 1; x <= Largura; ++x) {
        for (int y = 1; y <= Altura; ++y) {
            const TBloco *bloco = Bloco(x, y);
            if (bloco && (tipo == 0 || bloco->Tipo() == tipo))
                ++n;
        }
    }
    return n;
}

// Row by row, the last cell of that kind met; (0, 0) when there is none.
QPoint TMapa::PosicaoDoTipo(quint8 tipo) const
{
    // Rows run outside and columns inside: with starts at (1, 2) and (2, 1) the result is (1, 2).
    QPoint achado(0, 0);
    for (int y = 1; y <= Altura; ++y) {
        for (int x = 1; x <= Largura; ++x) {
            const TBloco *bloco = Bloco(x, y);
            if (bloco && bloco->Tipo() == tipo)
                achado = QPoint(x, y);
        }
    }
    return achado;
}

QPoint TMapa::PosicaoLargada() const { return PosicaoDoTipo(TipoBloco::Largada); }
QPoint TMapa::PosicaoChegada() const { return PosicaoDoTipo(TipoBloco::Chegada); }

void TMapa::AplicaPincel(TBloco *bloco)
{
    if (!bloco)
        return;
    // Pincel 1 or 2 sets the start or the finish whatever the cell held.
    if (Pincel == 1 || Pincel == 2) {
        bloco->DefineTipo(Pincel);
        return;
    }
    // Values above 2 paint nothing; with Pincel 0 a cell of kind 0 also stays as it is.
    if (Pincel != 0)
        return;
    switch (bloco->Tipo()) {
    case TipoBloco::Largada:
    case TipoBloco::Chegada:
    case TipoBloco::Parede:
        bloco->DefineTipo(TipoBloco::Caminho);
        break;
    case TipoBloco::Caminho:
        bloco->DefineTipo(TipoBloco::Parede);
        break;
    default:
        break;
    }
}

void TMapa::PintaBloco(TBloco *bloco)
{
    if (!bloco)
        return;
    // AplicaPincel changes only the kind; the proxy shows it after AtualizaBloco.
    AplicaPincel(bloco);
    AtualizaBloco(bloco);
}

void TMapa::GaranteUnicidade()
{
    const TBloco *atual = Bloco(AtualX, AtualY);
    if (!atual)
        return;
    const quint8 tipo = atual->Tipo();
    // Only start and finish must be unique, and the check runs only when the current cell has just
    // become one of them.
    if ((tipo == TipoBloco::Largada || tipo == TipoBloco::Chegada) && ContaTipo(tipo) > 1) {
        if (TBloco *outro = RemoveRepetido(AtualX, AtualY))
            AtualizaBloco(outro);
    }
}

TBloco *TMapa::RemoveRepetido(int x, int y)
{
    const TBloco *alvo = Bloco(x, y);
    if (!alvo)
        return nullptr;
    // Columns run outside, so the first match is the leftmost, lowest one; one call removes a
    // single duplicate.
    for (int c = 1; c <= Largura; ++c) {
        for (int r = 1; r <= Altura; ++r) {
            TBloco *bloco = Bloco(c, r);
            if (bloco && bloco != alvo && bloco->Tipo() == alvo->Tipo()) {
                bloco->DefineTipo(TipoBloco::Parede);
                return bloco;
            }
        }
    }
    return nullptr;
}

void TMapa::PreencheParedes()
{
    // Nothing is painted before a map is loaded or a new one is confirmed.
    if (!Carregado && !NovoConfirmado)
        return;
    for (int x = 1; x <= Largura; ++x) {
        for (int y = 1; y <= Altura; ++y) {
            if (TBloco *bloco = Bloco(x, y)) {
                bloco->DefineTipo(TipoBloco::Parede);
                AtualizaBloco(bloco);
            }
        }
    }
}

// ---------------------------------------------------------------- routes

void TMapa::ConstroiDistancias() const
{
    // One breadth-first search from every finish cell over walkable cells:
    // finish cells end routes, so the search never goes on through them.
    m_distancias.assign(MaxLado * MaxLado, SemCaminho);
    std::vector<int> fila;
    fila.reserve(MaxLado * MaxLado);
    const auto indice = [](int x, int y) { return (x - 1) + (y - 1) * MaxLado; };
    for (int x = 1; x <= Largura; ++x) {
        for (int y = 1; y <= Altura; ++y) {
            const TBloco *bloco = Bloco(x, y);
            if (bloco && bloco->Tipo() == TipoBloco::Chegada) {
                // All finish cells seed the search together, so each cell gets its distance to the
                // nearest finish.
                m_distancias[indice(x, y)] = 1;
                fila.push_back(indice(x, y));
            }
        }
    }
    static constexpr int kDx[] = {1, -1, 0, 0};
    static constexpr int kDy[] = {0, 0, 1, -1};
    for (size_t i = 0; i < fila.size(); ++i) {
        // The index is decoded back to a cell: (3, 2) is stored as 52, and 52 % 50 + 1 = 3, 52 /
        // 50 + 1 = 2.
        const int x = fila[i] % MaxLado + 1;
        const int y = fila[i] / MaxLado + 1;
        const int d = m_distancias[fila[i]];
        for (int k = 0; k < 4; ++k) {
            const int nx = x + kDx[k];
            const int ny = y + kDy[k];
            if (nx < 1 || ny < 1 || nx > Largura || ny > Altura)
                continue;
            const TBloco *vizinho = Bloco(nx, ny);
            // Finish cells are not walkable, so the search never passes through a second finish.
            if (!vizinho || !Andavel(vizinho->Tipo()) || m_distancias[indice(nx, ny)] != SemCaminho)
                continue;
            m_distancias[indice(nx, ny)] = d + 1;
            fila.push_back(indice(nx, ny));
        }
    }
    // Stamps the field with the state it was built for; Distancia compares both before reusing it.
    m_geracaoDistancias = m_geracao;
    m_tamanhoDistancias = QPoint(Largura, Altura);
}

int TMapa::Distancia(int x, int y) const
{
    if (x < 1 || y < 1 || x > Largura || y > Altura)
        return SemCaminho;
    const TBloco *bloco = Bloco(x, y);
    if (!bloco)
        return SemCaminho;
    // A finish cell answers 1 without building the field.
    if (bloco->Tipo() == TipoBloco::Chegada)
        return 1;
    if (!Andavel(bloco->Tipo()))
        return SemCaminho;
    // Largura and Altura are public and can change without a change of kind, so the size is
    // compared as well.
    if (m_geracaoDistancias != m_geracao || m_tamanhoDistancias != QPoint(Largura, Altura))
        ConstroiDistancias();
    return m_distancias[(x - 1) + (y - 1) * MaxLado];
}

QPoint TMapa::LargadaDaBusca() const
{
    QPoint achado(0, 0);
    for (int x = 1; x <= Largura; ++x) {
        for (int y = 1; y <= Altura; ++y) {
            const TBloco *bloco = Bloco(x, y);
            if (bloco && bloco->Tipo() == TipoBloco::Largada)
                achado = QPoint(x, y);
        }
    }
    return achado;
}

int TMapa::CalculaMenorDistancia()
{
    NumCaminhos = 0;
    if (ContaTipo(TipoBloco::Largada) == 0 || ContaTipo(TipoBloco::Chegada) == 0
        || ContaTipo(TipoBloco::Caminho) == 0)
        return 0;
    // Column-by-column, unlike PosicaoLargada: with starts at (1, 2) and (2, 1) the search begins
    // at (2, 1).
    const QPoint largada = LargadaDaBusca();
    for (int x = 1; x <= Largura; ++x) {
        for (int y = 1; y <= Altura; ++y) {
            if (TBloco *bloco = Bloco(x, y))
                bloco->Visitado = false;
        }
    }
    MenorDistancia = Distancia(largada.x(), largada.y());
    if (MenorDistancia < SemCaminho) {
        TGradeTipos grade;
        grade.Largura = Largura;
        grade.Altura = Altura;
        // Row-major with width Largura; positions without a cell read as walls.
        grade.Tipos.assign(static_cast<size_t>(Largura * Altura), TipoBloco::Parede);
        for (int y = 1; y <= Altura; ++y) {
            for (int x = 1; x <= Largura; ++x) {
                if (const TBloco *bloco = Bloco(x, y))
                    grade.Tipos[static_cast<size_t>((x - 1) + (y - 1) * Largura)] = bloco->Tipo();
            }
        }
        NumCaminhos = ContaRamos(grade, largada.x(), largada.y()).Ramos;
    }
    return MenorDistancia;
}

bool TMapa::Completo()
{
    const int d = CalculaMenorDistancia();
    // 0 means a start, finish or path cell is missing; SemCaminho means they exist but no route
    // joins them.
    return d != 0 && d < SemCaminho;
}
