// bench_cena [--quadros N] [--png PREFIXO]: draws a 50 × 50 map of proxies with 30 pawns
// offscreen, as the board's overview and close-up see it, and prints frames
// per second, the time of one pick and of placing the pawns afresh.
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

constexpr int Lado = 50;
constexpr float Total = 4.0f;
constexpr float Bloco = Total / Lado;

struct Mapa
{
    TGLScene cena;
    TGLDummyCube *recipiente = nullptr;
    TGLSprite *modelos[4] = {};
    std::vector<TGLProxyObject *> blocos;
    std::vector<TGLDisk *> peoes;

    static QVector3D Centro(int x, int y)
    {
        return QVector3D(Bloco * (x - 1) - Total / 2 + Bloco / 2, Bloco * (y - 1) - Total / 2 + Bloco / 2, 0);
    }

    bool Cria()
    {
        recipiente = cena.Objects()->AddNewChild<TGLDummyCube>();
        const char *nomes[4] = {"Largada.jpg", "Chegada.jpg", "Caminho.jpg", "asfalto.jpg"};
        for (int k = 0; k < 4; ++k) {
            auto *s = recipiente->AddNewChild<TGLSprite>();
            QString erro;
            const QString caminho = LocalizaRecurso(QString::fromLatin1(nomes[k]), &erro);
            if (caminho.isEmpty() || !s->Material.Texture.LoadFromFile(caminho, &erro)) {
                std::fprintf(stderr, "%s\n", qPrintable(erro));
                return false;
            }
            s->Material.Texture.SetEnabled(true);
            s->Scale.Set(Bloco, Bloco, 1);
            s->Position.SetY(1000);
            modelos[k] = s;
        }
        for (int x = 1; x <= Lado; ++x)
            for (int y = 1; y <= Lado; ++y) {
                auto *p = recipiente->AddNewChild<TGLProxyObject>();
                p->Tag = x;
                p->TagFloat = float(y);
                p->Position.Set(Centro(x, y).x(), Centro(x, y).y() - 1000, 0);
                // A maze-like mix: mostly walls and paths.
                const int tipo = x == 1 && y == 1 ? 0 : x == Lado && y == Lado ? 1 : (x % 2 || y % 3 == 0) ? 2 : 3;
                p->SetMasterObject(modelos[tipo]);
                blocos.push_back(p);
            }
        return true;
    }

    // As the board does after every step: all pawns released and made again.
    void PosicionaPeoes(int passo)
    {
        for (TGLDisk *d : peoes)
            delete d;
        peoes.clear();
        for (int k = 1; k <= 30; ++k) {
            auto *d = recipiente->AddNewChild<TGLDisk>();
            d->Tag = 100 * k;
            d->Scale.Set(Bloco / 2, Bloco / 2, 1);
            d->Material.SetEmission(QVector4D(k / 30.0f, 1 - k / 30.0f, 0.5f, 1));
            d->Material.SetDiffuse(QVector4D(0, 0, 0, 1));
            d->SetOuterRadius(0.5f);
            auto *b = d->AddNewChild<TGLDisk>();
            b->Material.SetDiffuse(QVector4D(0, 0, 0, 1));
            b->SetInnerRadius(0.5f);
            b->SetOuterRadius(0.6f);
            const QVector3D c = Centro(1 + (k * 7 + passo) % Lado, 1 + (k * 3 + passo / 2) % Lado);
            d->Position.Set(c.x(), c.y(), 0.0001f);
            peoes.push_back(d);
        }
    }
};

double Fps(TGLImagemOffscreen &tela, const TGLCamera *camera, int quadros, Mapa *mapa = nullptr)
{
    tela.Desenha(camera, Qt::black); // uploads
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < quadros; ++i) {
        if (mapa) {
            mapa->PosicionaPeoes(i);
            mapa->blocos[size_t(i * 37 % mapa->blocos.size())]->SetMasterObject(mapa->modelos[i % 4]);
        }
        tela.Desenha(camera, Qt::black);
    }
    return quadros * 1000.0 / std::max<qint64>(1, t.elapsed());
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    int quadros = 300;
    QString png; // also saves the two views, to look at them
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--quadros")
            quadros = std::max(1, atoi(argv[i + 1]));
        if (QByteArray(argv[i]) == "--png")
            png = QString::fromLocal8Bit(argv[i + 1]);
    }
    Mapa mapa;
    if (!mapa.Cria())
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
        TGLImagemOffscreen teste(&mapa.cena, QSize(4, 4));
        QString erro;
        if (!teste.Valida(&erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 1;
        }
    }
    {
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
    std::printf("Mapa 50x50, 30 peões, %d quadros por medida\n", quadros);
    std::printf("visão geral 141x137:                       %7.1f quadros/s\n", Fps(pequena, geral, quadros));
    std::printf("aproximação 349x349 (perspectiva):         %7.1f quadros/s\n", Fps(grande, perto, quadros));
    std::printf("visão geral 800x800:                       %7.1f quadros/s\n", Fps(tela800, geral, quadros));
    std::printf("aproximação 349x349, peões refeitos e uma célula mudada a cada quadro: %7.1f quadros/s\n",
                Fps(grande, perto, quadros, &mapa));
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
    for (int i = 0; i < escolhas; ++i)
        achados += SelecionaObjeto(mapa.cena, *geral, 141, 137, 10 + i % 120, 10 + (i * 7) % 117) != nullptr;
    const double msEscolha = t.nsecsElapsed() / 1e6 / escolhas;
    std::printf("uma escolha (picking) na visão geral:      %7.3f ms (%d de %d acharam algo)\n", msEscolha, achados, escolhas);

    const int vezes = 200;
    t.restart();
    for (int i = 0; i < vezes; ++i) {
        mapa.PosicionaPeoes(i);
        grande.Renderizador()->Sincroniza();
    }
    std::printf("refazer os 30 peões (com a atualização dos lotes): %7.3f ms\n", t.nsecsElapsed() / 1e6 / vezes);
    return 0;
}
