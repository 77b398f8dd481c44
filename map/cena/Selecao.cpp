// Picking by casting the pixel's ray through the tree: no frame is drawn,
// so the editor and the board can ask before anything is on screen, and
// tests can ask without a display.
#include "map/cena/Cena.h"

#include <cmath>
#include <limits>

namespace {

struct Raio
{
    QVector3D origem; // view space, on the near plane
    QVector3D fim;    // view space, on the far plane
};

// Parameter t (0 at the near plane, 1 at the far one) where the ray meets
// the item, or a negative value.
float Acerta(const TGLItem &item, const QMatrix4x4 &vista, const Raio &raio)
{
    const QMatrix4x4 mv = vista * item.Matriz;
    const TGLBaseSceneObject *d = item.Desenho;
    const QVector3D dir = raio.fim - raio.origem;
    if (d->Tipo() == TGLTipoObjeto::Sprite) {
        // Faces the camera: a rectangle in view space around its centre.
        const auto *s = static_cast<const TGLSprite *>(d);
        const QVector3D c = mv.map(QVector3D(0, 0, 0));
        const float mx = item.Matriz.column(0).toVector3D().length() * s->Width() / 2;
        const float my = item.Matriz.column(1).toVector3D().length() * s->Height() / 2;
        if (std::abs(dir.z()) < 1e-12f)
            return -1;
        const float t = (c.z() - raio.origem.z()) / dir.z();
        const QVector3D p = raio.origem + t * dir;
        return std::abs(p.x() - c.x()) <= mx && std::abs(p.y() - c.y()) <= my ? t : -1;
    }
    bool inversivel = false;
    const QMatrix4x4 inv = mv.inverted(&inversivel);
    if (!inversivel)
        return -1;
    const QVector3D o = inv.map(raio.origem);
    const QVector3D v = inv.map(raio.fim) - o;
    if (d->Tipo() == TGLTipoObjeto::Disk) {
        const auto *disco = static_cast<const TGLDisk *>(d);
        if (std::abs(v.z()) < 1e-12f)
            return -1;
        const float t = -o.z() / v.z();
        const QVector3D p = o + t * v;
        const float r = std::hypot(p.x(), p.y());
        return r >= disco->InnerRadius() && r <= disco->OuterRadius() ? t : -1;
    }
    if (d->Tipo() == TGLTipoObjeto::Cube) {
        const QVector3D meio = static_cast<const TGLCube *>(d)->CubeSize.Valor() / 2;
        float entra = -std::numeric_limits<float>::infinity();
        float sai = std::numeric_limits<float>::infinity();
        for (int eixo = 0; eixo < 3; ++eixo) {
            const float lo = -std::abs(meio[eixo]), hi = std::abs(meio[eixo]);
            if (std::abs(v[eixo]) < 1e-12f) {
                if (o[eixo] < lo || o[eixo] > hi)
                    return -1;
                continue;
            }
            float t1 = (lo - o[eixo]) / v[eixo];
            float t2 = (hi - o[eixo]) / v[eixo];
            if (t1 > t2)
                std::swap(t1, t2);
            entra = std::max(entra, t1);
            sai = std::min(sai, t2);
        }
        if (entra > sai || sai < 0)
            return -1;
        return entra >= 0 ? entra : 0;
    }
    return -1;
}

struct Busca
{
    QMatrix4x4 vista;
    Raio raio;
    float melhor = std::numeric_limits<float>::infinity();
    TGLBaseSceneObject *achado = nullptr;

    void Percorre(TGLBaseSceneObject *obj, const QMatrix4x4 &pai)
    {
        if (!obj->Visible())
            return;
        const QMatrix4x4 m = pai * obj->MatrizLocal();
        ItensDe(obj, m, [&](const TGLItem &item) {
            const float t = Acerta(item, vista, raio);
            if (t >= 0 && t <= 1 && t < melhor) {
                melhor = t;
                achado = obj;
            }
        });
        for (int i = 0; i < obj->Count(); ++i)
            Percorre(obj->Child(i), m);
    }
};

} // namespace

TGLBaseSceneObject *SelecionaObjeto(const TGLScene &cena, const TGLCamera &camera, int largura,
                                    int altura, double x, double y)
{
    if (largura <= 0 || altura <= 0 || x < 0 || y < 0 || x >= largura || y >= altura)
        return nullptr;
    bool inversivel = false;
    const QMatrix4x4 invProj = camera.MatrizProjecao(largura, altura).inverted(&inversivel);
    if (!inversivel)
        return nullptr;
    // Through the middle of the pixel, as it is drawn.
    const float nx = static_cast<float>(2.0 * (std::floor(x) + 0.5) / largura - 1.0);
    const float ny = static_cast<float>(1.0 - 2.0 * (std::floor(y) + 0.5) / altura);
    Busca busca;
    busca.vista = camera.MatrizVista();
    busca.raio.origem = invProj.map(QVector3D(nx, ny, -1));
    busca.raio.fim = invProj.map(QVector3D(nx, ny, 1));
    busca.Percorre(cena.Objects(), QMatrix4x4());
    return busca.achado;
}
