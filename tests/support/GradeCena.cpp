/*
 * Builds a small scene grid for tests. CriaGrade sizes the cells from the totals, creates four
 * model sprites parked out of view and one proxy per cell pointing at a model, and PoePeao adds
 * pawn disks to the same container. Centro places every cell and pawn so the grid sits centred on
 * the origin.
 */
#include "support/GradeCena.h"

QVector3D TGradeCena::Centro(int x, int y) const
{
    // The step between cells is larguraBloco + espaco, which equals larguraTotal / largura.
    // Example: largura 4, larguraTotal 8, espaco 0.2 give a block of 1.8 and a step of 2; x = 1
    // yields 0 − 4 + 0.9 + 0.1 = −3 and x = 4 yields 3, symmetric about zero.
    return QVector3D((larguraBloco + espaco) * (x - 1) - larguraTotal / 2 + larguraBloco / 2 + espaco / 2,
                     (alturaBloco + espaco) * (y - 1) - alturaTotal / 2 + alturaBloco / 2 + espaco / 2, 0);
}

TGLDisk *TGradeCena::PoePeao(int x, int y, quint32 corBgr, int tag)
{
    auto *disco = recipiente->AddNewChild<TGLDisk>();
    disco->Tag = tag;
    disco->Scale.Set(larguraBloco / 2, alturaBloco / 2, 1);
    disco->Material.SetEmissionCor(corBgr);
    disco->Material.SetDiffuse(QVector4D(0, 0, 0, 1));
    disco->SetOuterRadius(0.5f);
    auto *borda = disco->AddNewChild<TGLDisk>();
    borda->Material.SetDiffuse(QVector4D(0, 0, 0, 1));
    // The inner radius 0.5 equals the disk's outer radius, so the black ring starts right at the
    // coloured edge.
    borda->SetInnerRadius(0.5f);
    borda->SetOuterRadius(0.6f);
    const QVector3D c = Centro(x, y);
    disco->Position.Set(c.x(), c.y(), 0.0001f);
    return disco;
}

std::unique_ptr<TGradeCena> CriaGrade(int largura, int altura, float larguraTotal, float alturaTotal,
                                      float espaco, const std::function<int(int, int)> &tipo,
                                      const std::function<QImage(int)> &imagem)
{
    auto g = std::make_unique<TGradeCena>();
    g->largura = largura;
    g->altura = altura;
    g->larguraTotal = larguraTotal;
    g->alturaTotal = alturaTotal;
    g->espaco = espaco;
    g->larguraBloco = larguraTotal / largura - espaco;
    g->alturaBloco = alturaTotal / altura - espaco;
    g->recipiente = g->cena.Objects()->AddNewChild<TGLDummyCube>();
    for (int k = 1; k <= 4; ++k) {
        auto *s = g->recipiente->AddNewChild<TGLSprite>();
        s->Material.Texture.SetImage(imagem(k));
        s->Material.Texture.SetEnabled(true);
        s->Scale.SetX(g->larguraBloco);
        s->Scale.SetY(g->alturaBloco);
        s->Position.SetY(1000);
        g->modelos[static_cast<size_t>(k - 1)] = s;
    }
    // With x outer and y inner, push_back order matches the index Bloco() computes, (x − 1) ×
    // altura + (y − 1); swapping the loops would make Bloco and MudaTipo hit the wrong cells.
    for (int x = 1; x <= largura; ++x)
        for (int y = 1; y <= altura; ++y) {
            auto *p = g->recipiente->AddNewChild<TGLProxyObject>();
            p->Tag = x;
            p->TagFloat = static_cast<float>(y);
            const QVector3D c = g->Centro(x, y);
            p->Position.SetX(c.x());
            // This is offset by −1000, the opposite of the models' +1000.
            p->Position.SetY(c.y() - 1000);
            // tipo must return 1..4; any other value indexes outside modelos.
            p->SetMasterObject(g->modelos[static_cast<size_t>(tipo(x, y) - 1)]);
            g->blocos.push_back(p);
        }
    return g;
}

QImage ImagemLisa(QColor cor)
{
    QImage img(16, 16, QImage::Format_RGB888);
    img.fill(cor);
    return img;
}
