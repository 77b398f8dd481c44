#pragma once

// The scene tree that maps draw themselves into: plain objects with no
// OpenGL in them, so the map can build and change its scene headless (tests,
// tools) and any number of viewers can draw the same tree.
//
// Ownership follows the tree: a parent owns its children; deleting an object
// takes it (and its subtree) out of its parent. Every change is reported to
// the scene's observers, so a renderer can keep its batches up to date piece
// by piece instead of rebuilding them on every change.

#include <QColor>
#include <QImage>
#include <QMatrix4x4>
#include <QString>
#include <QVector3D>
#include <QVector4D>

#include <memory>
#include <vector>

class TGLBaseSceneObject;
class TGLCamera;
class TGLProxyObject;
class TGLScene;

enum class TGLTipoObjeto { Base, DummyCube, Sprite, Proxy, Disk, Cube, Camera, LightSource };

// What changed in an object; observers decide how much to redo.
enum class TGLMudanca {
    Transformacao, // Position, Scale, Up, Direction or Visible of the object
    Material,      // colours or texture
    Geometria,     // sizes of the shape (radii, cube size, sprite size)
    Mestre,        // the MasterObject of a proxy
    Outra          // camera or light settings: nothing to redraw in batches
};

class TGLObservadorCena
{
public:
    virtual ~TGLObservadorCena() = default;
    // After obj (with its subtree) joined the scene.
    virtual void ObjetoAdicionado(TGLBaseSceneObject *obj) = 0;
    // Before obj (with its subtree) leaves the scene. During a deletion the
    // object may already have lost its derived part: use it only as a key
    // and to walk its children.
    virtual void ObjetoRemovido(TGLBaseSceneObject *obj) = 0;
    virtual void ObjetoMudou(TGLBaseSceneObject *obj, TGLMudanca mudanca) = 0;
    // The scene itself is going away; forget every pointer into it.
    virtual void CenaDestruida() = 0;
};

// An x, y, z triple of an object, each settable alone; every change is
// reported as a change of its object.
class TGLCoordinates final
{
public:
    TGLCoordinates(TGLBaseSceneObject *dono, QVector3D inicial, TGLMudanca mudanca)
        : m_dono(dono), m_valor(inicial), m_mudanca(mudanca) {}
    Q_DISABLE_COPY_MOVE(TGLCoordinates)

    float X() const { return m_valor.x(); }
    float Y() const { return m_valor.y(); }
    float Z() const { return m_valor.z(); }
    QVector3D Valor() const { return m_valor; }
    void SetX(float v) { Set(QVector3D(v, m_valor.y(), m_valor.z())); }
    void SetY(float v) { Set(QVector3D(m_valor.x(), v, m_valor.z())); }
    void SetZ(float v) { Set(QVector3D(m_valor.x(), m_valor.y(), v)); }
    void Set(float x, float y, float z) { Set(QVector3D(x, y, z)); }
    void Set(QVector3D v);

private:
    TGLBaseSceneObject *m_dono;
    QVector3D m_valor;
    TGLMudanca m_mudanca;
};

// A texture image, decoded from a JPEG file. `Versao` is new for every new
// image so that renderers know when to upload it again.
class TGLTexture final
{
public:
    explicit TGLTexture(TGLBaseSceneObject *dono) : m_dono(dono) {}
    Q_DISABLE_COPY_MOVE(TGLTexture)

    // Loads the image; on failure keeps the old image and fills erro with a
    // text that names the file.
    bool LoadFromFile(const QString &arquivo, QString *erro = nullptr);
    void SetImage(const QImage &imagem);
    const QImage &Image() const { return m_imagem; }
    bool Enabled() const { return m_ativa && !m_imagem.isNull(); }
    void SetEnabled(bool ativa);
    quint64 Versao() const { return m_versao; }

private:
    TGLBaseSceneObject *m_dono;
    QImage m_imagem;
    bool m_ativa = false;
    quint64 m_versao = 0;
};

// Front-face material. A textured face shows its texture's colours as they
// are (decal), so a cell looks exactly like its picture whatever the lights;
// an untextured face is Emission plus Diffuse lit by the lights.
class TGLMaterial final
{
public:
    explicit TGLMaterial(TGLBaseSceneObject *dono) : Texture(dono), m_dono(dono) {}
    Q_DISABLE_COPY_MOVE(TGLMaterial)

    QVector4D Diffuse() const { return m_difusa; }
    QVector4D Emission() const { return m_emissao; }
    void SetDiffuse(QVector4D cor);
    void SetEmission(QVector4D cor);
    // Colours as 0x00BBGGRR values, opaque.
    void SetDiffuseCor(quint32 bgr) { SetDiffuse(CorParaVetor(bgr)); }
    void SetEmissionCor(quint32 bgr) { SetEmission(CorParaVetor(bgr)); }
    static QVector4D CorParaVetor(quint32 bgr);

    TGLTexture Texture;

private:
    TGLBaseSceneObject *m_dono;
    QVector4D m_difusa{0.8f, 0.8f, 0.8f, 1.0f};
    QVector4D m_emissao{0.0f, 0.0f, 0.0f, 1.0f};
};

class TGLBaseSceneObject
{
public:
    TGLBaseSceneObject();
    virtual ~TGLBaseSceneObject();
    Q_DISABLE_COPY_MOVE(TGLBaseSceneObject)

    virtual TGLTipoObjeto Tipo() const { return TGLTipoObjeto::Base; }

    TGLCoordinates Position;
    TGLCoordinates Scale;
    TGLCoordinates Up;
    TGLCoordinates Direction;
    TGLMaterial Material;
    int Tag = 0;
    float TagFloat = 0.0f;

    bool Visible() const { return m_visivel; }
    void SetVisible(bool visivel);

    // Makes a new object of kind T as the last child and returns it.
    template <class T>
    T *AddNewChild()
    {
        std::unique_ptr<TGLBaseSceneObject> novo = std::make_unique<T>();
        return static_cast<T *>(AddChild(std::move(novo)));
    }
    // Adopts filho as the last child. Refused (null returned, filho left with
    // the caller) when filho already has a parent or holds this object.
    TGLBaseSceneObject *AddChild(std::unique_ptr<TGLBaseSceneObject> &&filho);
    // Takes a child out of the tree and gives it to the caller (empty when
    // filho is not a child of this object).
    std::unique_ptr<TGLBaseSceneObject> RemoveChild(TGLBaseSceneObject *filho);
    void DeleteChildren();

    TGLBaseSceneObject *Parent() const { return m_pai; }
    TGLScene *Scene() const { return m_cena; }
    int Count() const { return static_cast<int>(m_filhos.size()); }
    TGLBaseSceneObject *Child(int i) const { return m_filhos.at(static_cast<size_t>(i)).get(); }
    // Number of objects in the subtree below this one (itself excluded).
    int ContaDescendentes() const;

    // Own transformation: translate, turn to Up and Direction, scale.
    QMatrix4x4 MatrizLocal() const;
    // Transformation from this object's frame to the scene's.
    QMatrix4x4 MatrizAbsoluta() const;

    // Proxies whose MasterObject is this object.
    const std::vector<TGLProxyObject *> &Referencias() const { return m_referencias; }

    // Reports a change of this object to the scene's observers.
    void Notifica(TGLMudanca mudanca);

protected:
    // Sets the direction an object looks along by default.
    void DirecaoPadrao(QVector3D direcao);

private:
    friend class TGLProxyObject;
    friend class TGLCamera;
    friend class TGLScene;
    void EntraNaCena(TGLScene *cena);

    TGLBaseSceneObject *m_pai = nullptr;
    TGLScene *m_cena = nullptr;
    std::vector<std::unique_ptr<TGLBaseSceneObject>> m_filhos;
    std::vector<TGLProxyObject *> m_referencias;
    std::vector<TGLCamera *> m_cameras; // cameras aiming at this object
    bool m_visivel = true;
    bool m_destruindo = false;
};

// Invisible group (CubeSize 1); used as a pivot or a container.
class TGLDummyCube final : public TGLBaseSceneObject
{
public:
    TGLTipoObjeto Tipo() const override { return TGLTipoObjeto::DummyCube; }
    float CubeSize = 1.0f;
};

// A rectangle that always faces the camera.
class TGLSprite final : public TGLBaseSceneObject
{
public:
    TGLTipoObjeto Tipo() const override { return TGLTipoObjeto::Sprite; }
    float Width() const { return m_largura; }
    float Height() const { return m_altura; }
    void SetWidth(float v);
    void SetHeight(float v);

private:
    float m_largura = 1.0f;
    float m_altura = 1.0f;
};

// Draws its MasterObject (with the master's children) in its own place: the
// master's own transformation applies on top of the proxy's. The master may
// change at any time and may be freed: the proxy then draws nothing.
class TGLProxyObject final : public TGLBaseSceneObject
{
public:
    ~TGLProxyObject() override;
    TGLTipoObjeto Tipo() const override { return TGLTipoObjeto::Proxy; }
    TGLBaseSceneObject *MasterObject() const { return m_mestre; }
    void SetMasterObject(TGLBaseSceneObject *mestre);

private:
    TGLBaseSceneObject *m_mestre = nullptr;
};

// A flat disk or ring in the object's x-y plane, facing +z.
class TGLDisk final : public TGLBaseSceneObject
{
public:
    TGLTipoObjeto Tipo() const override { return TGLTipoObjeto::Disk; }
    float InnerRadius() const { return m_interno; }
    float OuterRadius() const { return m_externo; }
    void SetInnerRadius(float v);
    void SetOuterRadius(float v);

private:
    float m_interno = 0.0f;
    float m_externo = 0.5f;
};

class TGLCube final : public TGLBaseSceneObject
{
public:
    TGLCube();
    TGLTipoObjeto Tipo() const override { return TGLTipoObjeto::Cube; }
    TGLCoordinates CubeSize;
};

enum class TGLEstiloCamera { Perspective, Orthogonal };

// Looks along its Direction (default −z) with its Up. The view's smaller
// side spans, for a perspective camera, a field whose half-angle has the
// tangent 25 / (FocalLength × SceneScale) and, for an orthogonal one,
// 100 / (FocalLength × SceneScale) scene units. Things farther than
// DepthOfView are not drawn. Scaling the camera's parents moves it but does
// not change its view.
class TGLCamera final : public TGLBaseSceneObject
{
public:
    TGLCamera();
    ~TGLCamera() override;
    TGLTipoObjeto Tipo() const override { return TGLTipoObjeto::Camera; }

    // Each setting reports a change, so the viewers showing it redraw.
    TGLEstiloCamera CameraStyle() const { return m_estilo; }
    float FocalLength() const { return m_focal; }
    float DepthOfView() const { return m_profundidade; }
    float SceneScale() const { return m_escala; }
    void SetCameraStyle(TGLEstiloCamera estilo);
    void SetFocalLength(float v);
    void SetDepthOfView(float v);
    void SetSceneScale(float v);
    // When set, the camera looks at this object instead of along Direction.
    // Not owned; forgotten when that object is freed.
    TGLBaseSceneObject *TargetObject() const { return m_alvo; }
    void SetTargetObject(TGLBaseSceneObject *alvo);

    QMatrix4x4 MatrizVista() const;
    QMatrix4x4 MatrizProjecao(int largura, int altura) const;

private:
    friend class TGLBaseSceneObject;
    TGLEstiloCamera m_estilo = TGLEstiloCamera::Perspective;
    float m_focal = 50.0f;
    float m_profundidade = 100.0f;
    float m_escala = 1.0f;
    TGLBaseSceneObject *m_alvo = nullptr;
};

// An omni light: a point light with constant attenuation 1.
class TGLLightSource final : public TGLBaseSceneObject
{
public:
    TGLTipoObjeto Tipo() const override { return TGLTipoObjeto::LightSource; }
    QVector4D Diffuse() const { return m_difusa; }
    bool Shining() const { return m_acesa; }
    void SetDiffuse(QVector4D cor);
    void SetShining(bool acesa);

private:
    QVector4D m_difusa{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_acesa = true;
};

// A scene: the root of the tree and the list of observers.
class TGLScene final
{
public:
    TGLScene();
    ~TGLScene();
    Q_DISABLE_COPY_MOVE(TGLScene)

    TGLBaseSceneObject *Objects() const { return m_raiz.get(); }

    void AdicionaObservador(TGLObservadorCena *obs);
    void RemoveObservador(TGLObservadorCena *obs);

private:
    friend class TGLBaseSceneObject;
    friend class TGLProxyObject;
    void Avisa(TGLBaseSceneObject *obj, TGLMudanca mudanca);
    void AvisaAdicionado(TGLBaseSceneObject *obj);
    void AvisaRemovido(TGLBaseSceneObject *obj);

    std::unique_ptr<TGLBaseSceneObject> m_raiz;
    std::vector<TGLObservadorCena *> m_observadores;
};

// One drawable thing as it lands in the scene: the object whose shape and
// material are drawn, its full transformation, and the object that answers
// for it (itself, or the proxy that draws it).
struct TGLItem
{
    const TGLBaseSceneObject *Desenho;
    QMatrix4x4 Matriz;
};

// Proxies draw proxies: this bounds the chain so that a master that contains
// its own proxy cannot loop forever.
inline constexpr int ProfundidadeMaximaProxy = 8;

// Calls f(item) for every thing `dono` itself draws (not its children, which
// answer for themselves), given the dono's own absolute transformation.
template <class F>
void ItensDe(const TGLBaseSceneObject *dono, const QMatrix4x4 &matriz, F &&f, int profundidade = 0);

bool EhDesenhavel(TGLTipoObjeto tipo);

// Fills `saida` for a proxy's master subtree placed by `matriz`.
template <class F>
void ItensDoMestre(const TGLBaseSceneObject *obj, const QMatrix4x4 &matriz, F &f, int profundidade)
{
    if (!obj->Visible())
        return;
    ItensDe(obj, matriz, f, profundidade);
    for (int i = 0; i < obj->Count(); ++i) {
        const TGLBaseSceneObject *filho = obj->Child(i);
        ItensDoMestre(filho, matriz * filho->MatrizLocal(), f, profundidade);
    }
}

template <class F>
void ItensDe(const TGLBaseSceneObject *dono, const QMatrix4x4 &matriz, F &&f, int profundidade)
{
    if (!dono->Visible())
        return;
    if (EhDesenhavel(dono->Tipo())) {
        f(TGLItem{dono, matriz});
    } else if (dono->Tipo() == TGLTipoObjeto::Proxy && profundidade < ProfundidadeMaximaProxy) {
        const auto *mestre = static_cast<const TGLProxyObject *>(dono)->MasterObject();
        if (mestre)
            ItensDoMestre(mestre, matriz * mestre->MatrizLocal(), f, profundidade + 1);
    }
}

// True when obj and all its parents are visible.
bool VisivelNaCena(const TGLBaseSceneObject *obj);

// The object drawn at pixel (x, y) of a view of largura × altura pixels
// seen through `camera` (y grows downwards, as for the mouse), or null.
// Computed from the tree alone, so it needs no drawn frame. A proxy answers
// for what it draws.
TGLBaseSceneObject *SelecionaObjeto(const TGLScene &cena, const TGLCamera &camera, int largura,
                                    int altura, double x, double y);
