// zorvel-texturas PASTA: draws the four cell images of the game into PASTA.
// They are seen from a few pixels to a few hundred pixels wide, so each has
// one strong main colour that stays when it is shrunk to a dot (green start,
// red finish, light sand path, dark asphalt wall) and a simple bold symbol
// that reads when it is large. Deterministic: the same files every run.
#include "map/cena/Jpeg.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <cstdio>

namespace {

constexpr int Lado = 256;

QImage Nova(QColor fundo)
{
    QImage img(Lado, Lado, QImage::Format_RGB32);
    img.fill(fundo);
    return img;
}

// A slightly darker frame, so neighbouring cells of one kind stay countable.
void Moldura(QPainter &p, QColor cor, int largura)
{
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawRect(0, 0, Lado, largura);
    p.drawRect(0, Lado - largura, Lado, largura);
    p.drawRect(0, 0, largura, Lado);
    p.drawRect(Lado - largura, 0, largura, Lado);
}

// Small specks of a colour around a base, for a grainy surface.
void Granulado(QImage &img, QRandomGenerator &sorte, int quantidade, int variacao)
{
    for (int i = 0; i < quantidade; ++i) {
        const int x = sorte.bounded(Lado), y = sorte.bounded(Lado);
        const QColor c = img.pixelColor(x, y);
        const int d = sorte.bounded(-variacao, variacao + 1);
        const QColor n(qBound(0, c.red() + d, 255), qBound(0, c.green() + d, 255), qBound(0, c.blue() + d, 255));
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                if (x + dx < Lado && y + dy < Lado)
                    img.setPixelColor(x + dx, y + dy, n);
    }
}

QImage Largada()
{
    QImage img = Nova(QColor(70, 200, 90));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Moldura(p, QColor(40, 150, 60), 10);
    // A light green disc with a bold dark green "go" arrow: light and dark
    // of one hue, so the cell stays green when it shrinks to a dot.
    p.setBrush(QColor(165, 238, 160));
    p.drawEllipse(QPointF(128, 128), 84, 84);
    QPainterPath seta;
    seta.moveTo(92, 68);
    seta.lineTo(188, 128);
    seta.lineTo(92, 188);
    seta.closeSubpath();
    p.setBrush(QColor(25, 125, 50));
    p.drawPath(seta);
    return img;
}

QImage Chegada()
{
    QImage img = Nova(QColor(210, 35, 45));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Moldura(p, QColor(150, 20, 30), 10);
    // A chequered flag on a pole.
    p.setBrush(QColor(245, 210, 60));
    p.drawRect(62, 48, 12, 164);
    const int x0 = 74, y0 = 52, quadro = 24;
    for (int lin = 0; lin < 4; ++lin)
        for (int col = 0; col < 5; ++col) {
            p.setBrush((lin + col) % 2 ? QColor(20, 20, 20) : QColor(250, 250, 250));
            p.drawRect(x0 + col * quadro, y0 + lin * quadro, quadro, quadro);
        }
    return img;
}

QImage Caminho(QRandomGenerator &sorte)
{
    QImage img = Nova(QColor(236, 220, 176));
    Granulado(img, sorte, 1500, 10);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Light paving stones with soft joints.
    p.setPen(QPen(QColor(206, 186, 140), 4));
    p.setBrush(Qt::NoBrush);
    for (int lin = 0; lin < 4; ++lin) {
        const int desloca = lin % 2 ? 32 : 0;
        for (int col = -1; col < 4; ++col)
            p.drawRoundedRect(QRectF(desloca + col * 64 + 4, lin * 64 + 4, 56, 56), 10, 10);
    }
    Moldura(p, QColor(196, 172, 120), 6);
    return img;
}

QImage Asfalto(QRandomGenerator &sorte)
{
    QImage img = Nova(QColor(62, 66, 76));
    Granulado(img, sorte, 6000, 22);
    QPainter p(&img);
    Moldura(p, QColor(40, 42, 50), 8);
    return img;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Uso: zorvel-texturas PASTA\n");
        return 2;
    }
    const QDir pasta(QString::fromLocal8Bit(argv[1]));
    QRandomGenerator sorte(20261215);
    const std::pair<const char *, QImage> imagens[] = {
        {"Largada.jpg", Largada()},
        {"Chegada.jpg", Chegada()},
        {"Caminho.jpg", Caminho(sorte)},
        {"asfalto.jpg", Asfalto(sorte)},
    };
    for (const auto &[nome, imagem] : imagens) {
        QString erro;
        if (!GravaJpeg(imagem, pasta.filePath(QString::fromLatin1(nome)), 90, &erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 1;
        }
    }
    return 0;
}
