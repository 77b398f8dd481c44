/*
 * Implements the scene tree's setters, ownership moves and matrix maths. Most setters compare
 * before storing and call Notifica on the owning object only on a real change. Notifica forwards
 * to the scene's observers only while the object is in a scene and not being destroyed. AddChild
 * and RemoveChild keep m_pai, m_cena and the parent's m_filhos in step, reporting a subtree after
 * it joins and before it leaves. Proxies and cameras register in their target's m_referencias or
 * m_cameras so that the target's destructor can unhook them. Local, absolute, view and projection
 * matrices are all computed on demand from the stored values.
 */
#include "map/cena/Cena.h"

#include "map/cena/Jpeg.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

void TGLCoordinates::Set(QVector3D v)
{
    // An equal value returns without a report. Otherwise the change kind given at construction is
    // reported on the owner.
    if (v == m_valor)
        return;
    m_valor = v;
    m_dono->Notifica(m_mudanca);
}

bool TGLTexture::LoadFromFile(const QString &arquivo, QString *erro)
{
    QImage imagem;
    // On failure CarregaJpeg has already filled erro, and m_imagem is left as it was.
    if (!CarregaJpeg(arquivo, imagem, erro))
        return false;
    SetImage(imagem);
    return true;
}

void TGLTexture::SetImage(const QImage &imagem)
{
    // Numbered across all textures: a new texture that happens to take the
    // address of a freed one must never be taken for it by a renderer.
    static quint64 proxima = 0;
    m_imagem = imagem;
    // Every call gets a new version, even for an identical image, since nothing is compared.
    m_versao = ++proxima;
    m_dono->Notifica(TGLMudanca::Material);
}

void TGLTexture::SetEnabled(bool ativa)
{
    if (ativa == m_ativa)
        return;
    m_ativa = ativa;
    m_dono->Notifica(TGLMudanca::Material);
}

void TGLMaterial::SetDiffuse(QVector4D cor)
{
    if (cor == m_difusa)
        return;
    m_difusa = cor;
    m_dono->Notifica(TGLMudanca::Material);
}

void TGLMaterial::SetEmission(QVector4D cor)
{
    if (cor == m_emissao)
        return;
    m_emissao = cor;
    m_dono->Notifica(TGLMudanca::Material);
}

QVector4D TGLMaterial::CorParaVetor(quint32 bgr)
{
    // The low byte is red: 0x0000FF gives (1, 0, 0, 1) and 0xFF0000 gives (0, 0, 1, 1). The top
    // byte is ignored and alpha is always 1.
    return QVector4D((bgr & 0xFF) / 255.0f, ((bgr >> 8) & 0xFF) / 255.0f,
                     ((bgr >> 16) & 0xFF) / 255.0f, 1.0f);
}

// These defaults make MatrizLocal the identity: Up × Direction is (1, 0, 0), so the turn is
// skipped.
TGLBaseSceneObject::TGLBaseSceneObject()
    : Position(this, QVector3D(0, 0, 0), TGLMudanca::Transformacao),
      Scale(this, QVector3D(1, 1, 1), TGLMudanca::Transformacao),
      Up(this, QVector3D(0, 1, 0), TGLMudanca::Transformacao),
      Direction(this, QVector3D(0, 0, 1), TGLMudanca::Transformacao),
      Material(this)
{
}

TGLBaseSceneObject::~TGLBaseSceneObject()
{
    // Set first so that Notifica on this object reports nothing from here on.
    m_destruindo = true;
    // Proxies drawing this object now draw nothing, rather than a freed one.
    while (!m_referencias.empty())
        m_referencias.back()->SetMasterObject(nullptr);
    // Cameras aiming here lose their target and fall back to looking along their own Direction.
    while (!m_cameras.empty())
        m_cameras.back()->SetTargetObject(nullptr);
    // Derived destructors have already run by now, which is why observers may use the object only
    // as a key. The scene root has no parent and skips this branch.
    if (m_pai && !m_pai->m_destruindo) {
        // Freed on its own: leave the parent, which owns this object through
        // a unique_ptr that must not delete it a second time.
        if (m_cena)
            m_cena->AvisaRemovido(this);
        // Nothing below may report to the scene while it is taken apart.
        EntraNaCena(nullptr);
        auto &irmaos = m_pai->m_filhos;
        auto it = std::find_if(irmaos.begin(), irmaos.end(),
                               [this](const auto &p) { return p.get() == this; });
        if (it != irmaos.end()) {
            it->release();
            irmaos.erase(it);
        }
    }
    // Children go first from the back, each already out of the scene's view.
    while (!m_filhos.empty()) {
        auto filho = std::move(m_filhos.back());
        m_filhos.pop_back();
        // With m_pai cleared first, the child's destructor skips the detach branch and neither
        // searches this vector nor notifies the scene.
        filho->m_pai = nullptr;
        filho.reset();
    }
}

void TGLBaseSceneObject::SetVisible(bool visivel)
{
    if (visivel == m_visivel)
        return;
    m_visivel = visivel;
    // Visibility is reported as a Transformacao change.
    Notifica(TGLMudanca::Transformacao);
}

void TGLBaseSceneObject::DirecaoPadrao(QVector3D direcao)
{
    // Goes through Set so that the change is reported like any other.
    Direction.Set(direcao);
}

void TGLBaseSceneObject::EntraNaCena(TGLScene *cena)
{
    // Sends no notifications itself: AddChild and RemoveChild send one report for the subtree's
    // root.
    m_cena = cena;
    for (auto &f : m_filhos)
        f->EntraNaCena(cena);
}

TGLBaseSceneObject *TGLBaseSceneObject::AddChild(std::unique_ptr<TGLBaseSceneObject> &&filho)
{
    // No move happens on refusal, so the caller's unique_ptr still owns filho.
    if (!filho || filho->m_pai)
        return nullptr;
    // A parent inside the new child's own subtree would make a cycle.
    for (const TGLBaseSceneObject *a = this; a; a = a->m_pai)
        if (a == filho.get())
            return nullptr;
    // The child is linked, stored and given the scene before AvisaAdicionado, so observers see the
    // whole subtree in place.
    TGLBaseSceneObject *p = filho.get();
    p->m_pai = this;
    m_filhos.push_back(std::move(filho));
    p->EntraNaCena(m_cena);
    if (m_cena)
        m_cena->AvisaAdicionado(p);
    return p;
}

std::unique_ptr<TGLBaseSceneObject> TGLBaseSceneObject::RemoveChild(TGLBaseSceneObject *filho)
{
    auto it = std::find_if(m_filhos.begin(), m_filhos.end(),
                           [filho](const auto &p) { return p.get() == filho; });
    if (it == m_filhos.end())
        return {};
    // Reported before anything is unlinked, so observers can still walk the subtree.
    if (m_cena)
        m_cena->AvisaRemovido(filho);
    auto solto = std::move(*it);
    m_filhos.erase(it);
    solto->m_pai = nullptr;
    // Later changes to the detached subtree are not reported to any scene.
    solto->EntraNaCena(nullptr);
    return solto;
}

void TGLBaseSceneObject::DeleteChildren()
{
    // The child's destructor finds this parent not destroying, so it releases and erases its own
    // entry, and the loop ends.
    while (!m_filhos.empty())
        delete m_filhos.back().get(); // leaves m_filhos by itself
}

int TGLBaseSceneObject::ContaDescendentes() const
{
    int n = 0;
    // With two children, one holding three descendants, the count is (1 + 3) + (1 + 0) = 5.
    for (const auto &f : m_filhos)
        n += 1 + f->ContaDescendentes();
    return n;
}

QMatrix4x4 TGLBaseSceneObject::MatrizLocal() const
{
    // The result is T·R·S: a point is scaled, then turned, then moved.
    QMatrix4x4 m;
    m.translate(Position.Valor());
    // Frame turned so that its y axis is Up and its z axis Direction.
    QVector3D z = Direction.Valor().normalized();
    QVector3D up = Up.Valor();
    if (z.isNull())
        z = QVector3D(0, 0, 1);
    // x and then y are rebuilt from z, so Up need not be perpendicular to Direction; it only picks
    // the roll.
    QVector3D x = QVector3D::crossProduct(up, z);
    // The helper axis is chosen away from z (x unless z is within 0.9 of it), so the cross product
    // cannot vanish again.
    if (x.lengthSquared() < 1e-12f) // Up along Direction: keep any frame
        x = QVector3D::crossProduct(std::abs(z.x()) < 0.9f ? QVector3D(1, 0, 0) : QVector3D(0, 1, 0), z);
    x.normalize();
    const QVector3D y = QVector3D::crossProduct(z, x);
    // The exact comparison only skips the multiply for the default frame; multiplying would give
    // the same result.
    if (x != QVector3D(1, 0, 0) || y != QVector3D(0, 1, 0) || z != QVector3D(0, 0, 1)) {
        // The values are given row by row, so the columns are x, y and z: the local axes map onto
        // the turned frame.
        const QMatrix4x4 giro(x.x(), y.x(), z.x(), 0, //
                              x.y(), y.y(), z.y(), 0, //
                              x.z(), y.z(), z.z(), 0, //
                              0, 0, 0, 1);
        m *= giro;
    }
    m.scale(Scale.Valor());
    return m;
}

QMatrix4x4 TGLBaseSceneObject::MatrizAbsoluta() const
{
    QMatrix4x4 m = MatrizLocal();
    // Each parent multiplies on the left, nearest first: for root R, parent P and object O the
    // result is R·P·O, with the root's own matrix included.
    for (const TGLBaseSceneObject *a = m_pai; a; a = a->m_pai)
        m = a->MatrizLocal() * m;
    return m;
}

void TGLBaseSceneObject::Notifica(TGLMudanca mudanca)
{
    if (m_cena && !m_destruindo)
        m_cena->Avisa(this, mudanca);
}

void TGLSprite::SetWidth(float v)
{
    if (v == m_largura)
        return;
    m_largura = v;
    Notifica(TGLMudanca::Geometria);
}

void TGLSprite::SetHeight(float v)
{
    if (v == m_altura)
        return;
    m_altura = v;
    Notifica(TGLMudanca::Geometria);
}

TGLProxyObject::~TGLProxyObject()
{
    if (m_mestre) {
        auto &refs = m_mestre->m_referencias;
        // Only the master's list is updated; a destructor sends no report.
        refs.erase(std::remove(refs.begin(), refs.end(), this), refs.end());
    }
}

void TGLProxyObject::SetMasterObject(TGLBaseSceneObject *mestre)
{
    // Self as master is refused here. Longer cycles through other objects are bounded by
    // ProfundidadeMaximaProxy in ItensDe.
    if (mestre == m_mestre || mestre == this)
        return;
    // Unregistering from the old master first keeps each proxy listed at most once, so the
    // master's destructor can clear them all.
    if (m_mestre) {
        auto &refs = m_mestre->m_referencias;
        refs.erase(std::remove(refs.begin(), refs.end(), this), refs.end());
    }
    m_mestre = mestre;
    if (m_mestre)
        m_mestre->m_referencias.push_back(this);
    // The Mestre change is reported on the proxy, not on the master.
    Notifica(TGLMudanca::Mestre);
}

void TGLDisk::SetInnerRadius(float v)
{
    if (v == m_interno)
        return;
    m_interno = v;
    Notifica(TGLMudanca::Geometria);
}

void TGLDisk::SetOuterRadius(float v)
{
    if (v == m_externo)
        return;
    m_externo = v;
    Notifica(TGLMudanca::Geometria);
}

TGLCube::TGLCube() : CubeSize(this, QVector3D(1, 1, 1), TGLMudanca::Geometria) {}

TGLCamera::TGLCamera()
{
    // The default view is along −z. The object is not yet in a scene, so nothing is reported.
    DirecaoPadrao(QVector3D(0, 0, -1));
}

TGLCamera::~TGLCamera()
{
    // Removes this camera from the target's m_cameras, so the target never calls back into a freed
    // camera.
    SetTargetObject(nullptr);
}

void TGLCamera::SetCameraStyle(TGLEstiloCamera estilo)
{
    if (estilo != m_estilo) {
        m_estilo = estilo;
        Notifica(TGLMudanca::Outra);
    }
}

void TGLCamera::SetFocalLength(float v)
{
    if (v != m_focal) {
        m_focal = v;
        Notifica(TGLMudanca::Outra);
    }
}

void TGLCamera::SetDepthOfView(float v)
{
    if (v != m_profundidade) {
        m_profundidade = v;
        Notifica(TGLMudanca::Outra);
    }
}

void TGLCamera::SetSceneScale(float v)
{
    if (v != m_escala) {
        m_escala = v;
        Notifica(TGLMudanca::Outra);
    }
}

void TGLCamera::SetTargetObject(TGLBaseSceneObject *alvo)
{
    // The camera cannot target itself, since its eye and target would always coincide.
    if (alvo == m_alvo || alvo == this)
        return;
    if (m_alvo) {
        auto &c = m_alvo->m_cameras;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    m_alvo = alvo;
    if (m_alvo)
        m_alvo->m_cameras.push_back(this);
    Notifica(TGLMudanca::Outra);
}

void TGLLightSource::SetDiffuse(QVector4D cor)
{
    if (cor != m_difusa) {
        m_difusa = cor;
        Notifica(TGLMudanca::Outra);
    }
}

void TGLLightSource::SetShining(bool acesa)
{
    if (acesa != m_acesa) {
        m_acesa = acesa;
        Notifica(TGLMudanca::Outra);
    }
}

QMatrix4x4 TGLCamera::MatrizVista() const
{
    const QMatrix4x4 abs = MatrizAbsoluta();
    const QVector3D olho = abs.map(QVector3D(0, 0, 0));
    // Directions through the parents' turns only: scales must not bend them.
    QVector3D dir = abs.mapVector(QVector3D(0, 0, 1)).normalized();
    QVector3D up = abs.mapVector(QVector3D(0, 1, 0)).normalized();
    if (m_alvo) {
        const QVector3D alvo = m_alvo->MatrizAbsoluta().map(QVector3D(0, 0, 0));
        // A target at the eye's own position leaves the camera looking along its Direction.
        if ((alvo - olho).lengthSquared() > 1e-12f)
            dir = (alvo - olho).normalized();
    }
    // The camera's own frame has z along Direction, so the local z axis is
    // where it looks.
    QMatrix4x4 vista;
    // lookAt has no defined roll when dir and up are parallel. The code substitutes y, or z when
    // dir is within 0.9 of vertical.
    if (QVector3D::crossProduct(dir, up).lengthSquared() < 1e-12f)
        up = std::abs(dir.y()) < 0.9f ? QVector3D(0, 1, 0) : QVector3D(0, 0, 1);
    vista.lookAt(olho, olho + dir, up);
    return vista;
}

QMatrix4x4 TGLCamera::MatrizProjecao(int largura, int altura) const
{
    // Sizes are clamped to at least 1 so that an empty view never divides by zero.
    const float w = std::max(1, largura);
    const float h = std::max(1, altura);
    const float menor = std::min(w, h);
    // abs and the floor keep the divisor positive when the focal length or scale is zero or
    // negative.
    const float escala = std::max(1e-6f, std::abs(m_focal * m_escala));
    const float fundo = std::max(1e-3f, m_profundidade);
    QMatrix4x4 p;
    if (m_estilo == TGLEstiloCamera::Orthogonal) {
        // With the defaults (focal 50, scale 1), meio is 1 unit, so an 800×600 view spans 2 units
        // high and about 2.67 units wide.
        const float meio = 50.0f / escala; // half of the smaller side, in units
        const float mx = meio * w / menor;
        const float my = meio * h / menor;
        p.ortho(-mx, mx, -my, my, 0.0f, fundo);
    } else {
        // With the defaults, tangente is 0.5, a half-angle of about 26.6° on the smaller side.
        const float tangente = 25.0f / escala;
        // The near plane is a ten-thousandth of the depth, at least 0.001: a depth of 100 gives
        // 0.01.
        const float perto = std::max(1e-3f, fundo * 1e-4f);
        const float mx = perto * tangente * w / menor;
        const float my = perto * tangente * h / menor;
        p.frustum(-mx, mx, -my, my, perto, fundo);
    }
    return p;
}

TGLScene::TGLScene() : m_raiz(std::make_unique<TGLDummyCube>())
{
    // The root is never passed through AddChild, so no AvisaAdicionado is ever sent for it.
    m_raiz->m_cena = this;
}

TGLScene::~TGLScene()
{
    // Iterates over a copy, so an observer may call RemoveObservador from CenaDestruida.
    for (auto *obs : std::vector<TGLObservadorCena *>(m_observadores))
        obs->CenaDestruida();
    // Observers are dropped before the root is freed, so the tree's teardown reports to nobody.
    m_observadores.clear();
    m_raiz.reset();
}

void TGLScene::AdicionaObservador(TGLObservadorCena *obs)
{
    // Null and duplicate registrations are ignored, so each observer hears each event once.
    if (obs && std::find(m_observadores.begin(), m_observadores.end(), obs) == m_observadores.end())
        m_observadores.push_back(obs);
}

void TGLScene::RemoveObservador(TGLObservadorCena *obs)
{
    m_observadores.erase(std::remove(m_observadores.begin(), m_observadores.end(), obs),
                         m_observadores.end());
}

void TGLScene::Avisa(TGLBaseSceneObject *obj, TGLMudanca mudanca)
{
    for (auto *obs : m_observadores)
        obs->ObjetoMudou(obj, mudanca);
}

void TGLScene::AvisaAdicionado(TGLBaseSceneObject *obj)
{
    for (auto *obs : m_observadores)
        obs->ObjetoAdicionado(obj);
}

void TGLScene::AvisaRemovido(TGLBaseSceneObject *obj)
{
    for (auto *obs : m_observadores)
        obs->ObjetoRemovido(obj);
}

bool EhDesenhavel(TGLTipoObjeto tipo)
{
    // Only these three kinds yield items. Proxies are expanded in ItensDe; the other kinds draw
    // nothing.
    return tipo == TGLTipoObjeto::Sprite || tipo == TGLTipoObjeto::Disk || tipo == TGLTipoObjeto::Cube;
}

bool VisivelNaCena(const TGLBaseSceneObject *obj)
{
    // The walk goes up to the root, so the root's own flag counts too.
    for (; obj; obj = obj->Parent())
        if (!obj->Visible())
            return false;
    return true;
}
