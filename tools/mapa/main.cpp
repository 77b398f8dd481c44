// zorvel-mapa: headless work on .map files.
//
//   zorvel-mapa info FILE...   one JSON line per file: size, texts, stored and
//                              recomputed distance, branch count, completeness
//   zorvel-mapa png FILE OUT.png [--tamanho PIXELS]
//                              a picture of the map as the board's overview
//                              shows it (needs a display for OpenGL; no
//                              window opens)
//
// Exit status: 0 when every file is valid and complete, 1 otherwise, 2 on a
// usage error. Each subcommand is one entry of the table below.
#include "InfoMapa.h"

#include "map/AvisoMapa.h"
#include "map/TMapa.h"
#include "map/cena/Cena.h"
#include "map/cena/gl/ImagemOffscreen.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

int Info(const QStringList &args)
{
    if (args.isEmpty()) {
        std::fputs("uso: zorvel-mapa info ARQUIVO...\n", stderr);
        return 2;
    }
    bool todos = true;
    for (const QString &caminho : args) {
        const TInfoMapa info = InfoDoArquivo(caminho);
        std::fwrite(info.Json.constData(), 1, static_cast<size_t>(info.Json.size()), stdout);
        std::fputc('\n', stdout);
        todos = todos && info.ValidoECompleto;
    }
    return todos ? 0 : 1;
}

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

constexpr int kTamanhoPadrao = 512;
constexpr int kMenorTamanho = 16;
constexpr int kMaiorTamanho = 4096;

int Png(const QStringList &argsEntrada)
{
    QStringList args = argsEntrada;
    int tamanho = kTamanhoPadrao;
    const qsizetype opcao = args.indexOf(QStringLiteral("--tamanho"));
    if (opcao >= 0) {
        bool ok = false;
        tamanho = opcao + 1 < args.size() ? args[opcao + 1].toInt(&ok) : 0;
        if (!ok || tamanho < kMenorTamanho || tamanho > kMaiorTamanho) {
            std::fprintf(stderr, "zorvel-mapa png: --tamanho deve ser um número de %d a %d\n", kMenorTamanho,
                         kMaiorTamanho);
            return 2;
        }
        args.remove(opcao, 2);
    }
    if (args.size() != 2) {
        std::fputs("uso: zorvel-mapa png ARQUIVO SAIDA.png [--tamanho PIXELS]\n", stderr);
        return 2;
    }

    // The board's scene: the map on 4 × 4 units under a container, an
    // orthogonal camera whose view's side spans exactly those 4 units, lit
    // like the board so the pawns' faces would look the same.
    TGLScene cena;
    auto *recipiente = cena.Objects()->AddNewChild<TGLDummyCube>();
    auto *luz = cena.Objects()->AddNewChild<TGLLightSource>();
    luz->Position.Set(0, 0, 6);
    auto *camera = cena.Objects()->AddNewChild<TGLCamera>();
    camera->SetCameraStyle(TGLEstiloCamera::Orthogonal);
    camera->SetSceneScale(0.5f);
    camera->SetDepthOfView(100);
    camera->SetFocalLength(50);
    camera->Position.Set(0, 0, 6);

    TAvisoSaida aviso;
    TMapa mapa(&aviso);
    mapa.Recipiente = recipiente;
    mapa.Espaco = 0;
    mapa.LarguraTotal = mapa.AlturaTotal = 4.0f;
    if (!mapa.AbreMapa(args[0]) || aviso.Avisos > 0)
        return 1;

    QString erro;
    const QImage imagem = DesenhaCena(&cena, camera, QSize(tamanho, tamanho), Qt::black, &erro);
    if (imagem.isNull()) {
        std::fprintf(stderr, "zorvel-mapa png: %s\n", qPrintable(erro));
        return 1;
    }
    if (!imagem.save(args[1], "PNG")) {
        std::fprintf(stderr, "zorvel-mapa png: não foi possível gravar \"%s\"\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}

struct TSubcomando
{
    const char *Nome;
    const char *Uso;
    std::function<int(const QStringList &)> Roda;
};

const TSubcomando kSubcomandos[] = {
    {"info", "info ARQUIVO...   uma linha JSON por mapa", Info},
    {"png", "png ARQUIVO SAIDA.png [--tamanho PIXELS]   figura do mapa como a visão geral o mostra", Png},
};

int Uso()
{
    std::fputs("uso: zorvel-mapa SUBCOMANDO ...\n", stderr);
    for (const auto &s : kSubcomandos)
        std::fprintf(stderr, "  zorvel-mapa %s\n", s.Uso);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // Only the pictures need OpenGL, and with it a display.
    const bool grafico = argc > 1 && QByteArray(argv[1]) == "png";
    if (grafico && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Qt would abort without a word a teacher could act on.
        std::fputs("zorvel-mapa png: é preciso uma tela para o OpenGL (DISPLAY); sem monitor, use xvfb-run\n", stderr);
        return 1;
    }
    std::unique_ptr<QCoreApplication> app;
    if (grafico)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return Uso();
    const QString nome = args.takeFirst();
    for (const auto &s : kSubcomandos) {
        if (nome == QLatin1String(s.Nome))
            return s.Roda(args);
    }
    return Uso();
}
