#pragma once

#include <QtGlobal>

#include <array>

class TGLBaseSceneObject;
class TGLProxyObject;
class TGLSprite;
class TMapa;

// Cell kinds of the grid and of the .map file.
namespace TipoBloco {
constexpr quint8 Nenhum = 0;  // just created, no kind yet
constexpr quint8 Largada = 1; // start; walkable
constexpr quint8 Chegada = 2; // finish; ends every route
constexpr quint8 Caminho = 3; // path; walkable
constexpr quint8 Parede = 4;  // wall; blocks
} // namespace TipoBloco

// One cell of a map, or one of the map's four models (a picture per kind).
// The scene pointers stay null when the map has no container to draw into.
//
// The kind is changed only through DefineTipo, so the owning map knows when
// its cached route measures are stale.
class TBloco final
{
public:
    TBloco(TMapa *mapa, int x, int y) : X(x), Y(y), m_mapa(mapa) {}
    // Frees the scene objects the cell owns (they leave their parent).
    ~TBloco();
    Q_DISABLE_COPY_MOVE(TBloco)

    quint8 Tipo() const { return m_tipo; }
    void DefineTipo(quint8 tipo);

    const int X;
    const int Y;
    // Mark of the route search; false outside a search.
    bool Visitado = false;

    // Scene half, set only when the map has a container to draw into.
    // Models only: the textured picture of the kind (owned).
    TGLSprite *Sprite = nullptr;
    // Cells only: the four model pictures, indexed by kind 1..4.
    std::array<TGLBaseSceneObject *, 5> Modelo{};
    // Cells only: the proxy that draws the cell's model in its place (owned).
    TGLProxyObject *Proxy = nullptr;

private:
    TMapa *m_mapa;
    quint8 m_tipo = TipoBloco::Nenhum;
};
