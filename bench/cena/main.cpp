// bench_cena [--quadros N] [--png PREFIXO] [--mapa ARQUIVO]: draws a real 50 × 50
// map (maps/grande_expedicao.map) with 30 pawns offscreen, as the board's
// overview and close-up see it, and prints frames per second, the time of
// one pick and of placing the 30 pawns afresh.
#include "map/AvisoMapa.h"
#include "map/TMapa.h"
#include "map/cena/Cena.h"
#include "map/cena/Recursos.h"
#include "map/cena/gl/ImagemOffscreen.h"
#include "map/cena/gl/TGLRenderizador.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOffscreenSurface>

#include <cstdio>
#include <vector>

namespace {

// Prints each map warning to standard error and counts it; Cria treats any count above zero as a
// failed load.
class TAvisoSaida final : public TAvisoMapa
{
public:
    void MostraAviso(const QString &texto) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(texto));
        ++Avisos;
    }
    int Avisos = 0;
};

// The board's map: 4 × 4 units, no gap, under the board's container.
struct Mapa
{
    TGLScene cena;
    TAvisoSaida aviso;
    TMapa mapa{&aviso};

    // Fails when the file cannot be opened or raised any warning; a size other than 50 × 50 is
    // only reported and the run goes on.
    bool Cria(const QString &arquivo)
    {
        mapa.Recipiente = cena.Objects()->AddNewChild<TGLDummyCube>();
        mapa.Espaco = 0;
        mapa.LarguraTotal = mapa.AlturaTotal = 4.0f;
        if (!mapa.AbreMapa(arquivo) || aviso.Avisos > 0)
            return false;
        if (mapa.Largura != 50 || mapa.Altura != 50)
            std::fprintf(stderr, "aviso: o mapa tem %d x %d, não 50 x 50\n", mapa.Largura, mapa.Altura);
        return true;
    }

    // As the client does after every step of any player: 30 pawns, their
    // positions and colours as text.
    void PosicionaPeoes(int passo)
    {
        // Both lists are flat, and positions alternate column and row. With passo 0 and a 50-wide
        // map, pawn 1 goes to column 1 + 7 % 50 = 8 and row 1 + 3 % 50 = 4; because of passo / 2,
        // the row only moves every second step.
        QStringList posicoes, cores;
        for (int k = 1; k <= 30; ++k) {
            posicoes << QString::number(1 + (k * 7 + passo) % mapa.Largura)
                     << QString::number(1 + (k * 3 + passo / 2) % mapa.Altura);
            // Each colour is the product masked to its low 24 bits, written as six upper-case hex
            // digits after "$00".
            cores << QStringLiteral("$00%1").arg((k * 0x0813F7u) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
        }
        mapa.PosicionaPeoes(30, posicoes, cores);
    }

    // One cell changes kind, as in the editor.
    void MudaCelula(int i)
    {
        // The modulo binds before the addition, so cells stay within 1..Largura and 1..Altura; i =
        // 2 picks cell (25, 23) and kind 3, and kinds cycle through 1 to 4.
        TBloco *b = mapa.Bloco(1 + i * 37 % mapa.Largura, 1 + i * 11 % mapa.Altura);
        b->DefineTipo(quint8(1 + i % 4));
        mapa.AtualizaBloco(b);
    }
};

double Fps(TGLImagemOffscreen &tela, const TGLCamera *camera, int quadros, Mapa *mapa = nullptr)
{
    // This first draw is outside the timing, so one-time uploads do not count against the frame
    // rate.
    tela.Desenha(camera, Qt::black); // uploads
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < quadros; ++i) {
        if (mapa) {
            mapa->PosicionaPeoes(i);
            mapa->MudaCelula(i);
        }
        tela.Desenha(camera, Qt::black);
    }
    // Elapsed milliseconds are clamped to at least 1: 300 frames measured at 0 ms report 300000
    // frames per second instead of dividing by zero.
    return quadros * 1000.0 / std::max<qint64>(1, t.elapsed());
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    int quadros = 300;
    QString png; // also saves the two views, to look at them
    QString arquivo = QStringLiteral(ZORVEL_MAPA_GRANDE);
    // Each flag takes the next argument as its value. The loop stops one short of the end, so a
    // flag given last with no value is ignored, and a --quadros value below 1 or not a number
    // becomes 1.
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--quadros")
            quadros = std::max(1, atoi(argv[i + 1]));
        if (QByteArray(argv[i]) == "--png")
            png = QString::fromLocal8Bit(argv[i + 1]);
        if (QByteArray(argv[i]) == "--mapa")
            arquivo = QString::fromLocal8Bit(argv[i + 1]);
    }
    Mapa mapa;
    if (!mapa.Cria(arquivo))
        return 1;
    mapa.PosicionaPeoes(0);

    auto *geral = mapa.cena.Objects()->AddNewChild<TGLCamera>();
    geral->SetCameraStyle(TGLEstiloCamera::Orthogonal);
    geral->SetSceneScale(0.5f);
    geral->Position.SetZ(6);
    auto *pivo = mapa.cena.Objects()->AddNewChild<TGLDummyCube>();
    pivo->Position.Set(0.3f, -0.5f, 2);
    pivo->Scale.Set(36.0f / 34, 36.0f / 34, 1);
    auto *perto = pivo->AddNewChild<TGLCamera>();
    perto->SetSceneScale(34.0f / 18); // zoom bar in the middle
    mapa.cena.Objects()->AddNewChild<TGLLightSource>()->Position.Set(0, 0, 6);

    {
        // A throwaway 4 × 4 image checks that offscreen drawing works before any measurement, and
        // it is destroyed at the end of its block.
        TGLImagemOffscreen teste(&mapa.cena, QSize(4, 4));
        QString erro;
        if (!teste.Valida(&erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 1;
        }
    }
    {
        // A separate context is made current only to print the renderer's name, and it is released
        // before the measured images are made.
        QOffscreenSurface s;
        s.create();
        QOpenGLContext c;
        c.create();
        c.makeCurrent(&s);
        std::printf("OpenGL: %s\n", reinterpret_cast<const char *>(c.functions()->glGetString(GL_RENDERER)));
        c.doneCurrent();
    }

    TGLImagemOffscreen pequena(&mapa.cena, QSize(141, 137));
    TGLImagemOffscreen grande(&mapa.cena, QSize(349, 349));
    TGLImagemOffscreen tela800(&mapa.cena, QSize(800, 800));
    std::printf("Mapa %s (%dx%d), 30 peões, %d quadros por medida\n", qPrintable(mapa.mapa.Nome), mapa.mapa.Largura,
                mapa.mapa.Altura, quadros);
    // Each line is a separate measurement over the same scene. Only the last one rebuilds the
    // pawns and changes a cell every frame, and the cells it changed stay changed for everything
    // after.
    std::printf("visão geral 141x137:                       %7.1f quadros/s\n", Fps(pequena, geral, quadros));
    std::printf("aproximação 349x349 (perspectiva):         %7.1f quadros/s\n", Fps(grande, perto, quadros));
    std::printf("visão geral 800x800:                       %7.1f quadros/s\n", Fps(tela800, geral, quadros));
    std::printf("aproximação 349x349, peões refeitos e uma célula mudada a cada quadro: %7.1f quadros/s\n",
                Fps(grande, perto, quadros, &mapa));
    // Read from the close-up image's renderer, which was last used by the measurement with the
    // pawns rebuilt.
    std::printf("chamadas de desenho por quadro: %d\n", grande.Renderizador()->ChamadasDeDesenho());
    if (!png.isEmpty()) {
        tela800.Desenha(geral, Qt::black);
        tela800.Imagem().save(png + QStringLiteral("-geral.png"));
        grande.Desenha(perto, Qt::black);
        grande.Imagem().save(png + QStringLiteral("-perto.png"));
    }

    QElapsedTimer t;
    const int escolhas = 200;
    t.start();
    int achados = 0;
    // Points sweep x from 10 to 129 and y from 10 to 126 inside the 141 × 137 overview; i = 5
    // picks (15, 45). A pick that hits nothing adds 0.
    for (int i = 0; i < escolhas; ++i)
        achados += SelecionaObjeto(mapa.cena, *geral, 141, 137, 10 + i % 120, 10 + (i * 7) % 117) != nullptr;
    const double msEscolha = t.nsecsElapsed() / 1e6 / escolhas;
    std::printf("uma escolha (picking) na visão geral:      %7.3f ms (%d de %d acharam algo)\n", msEscolha, achados, escolhas);

    const int vezes = 200;
    t.restart();
    // Sincroniza pushes the moved pawns into the renderer's batches. The second loop repeats the
    // same placements without it, so the gap between the two times is the renderer's share.
    for (int i = 0; i < vezes; ++i) {
        mapa.PosicionaPeoes(i);
        grande.Renderizador()->Sincroniza();
    }
    std::printf("PosicionaPeoes com 30 peões (com a atualização dos lotes): %7.3f ms\n", t.nsecsElapsed() / 1e6 / vezes);
    t.restart();
    for (int i = 0; i < vezes; ++i)
        mapa.PosicionaPeoes(i);
    std::printf("PosicionaPeoes com 30 peões (só a cena):                  %7.3f ms\n", t.nsecsElapsed() / 1e6 / vezes);
    return 0;
}
