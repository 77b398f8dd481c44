/*
 * Keeps the scene's drawable items in batches keyed by texture version and shape, each a flat CPU
 * vertex array mirrored into one GPU buffer and drawn with one glDrawArrays call. As a scene
 * observer it only marks changed objects as pending; Sincroniza, run at the start of Desenha,
 * removes and rewrites their items. m_itens maps each owner to its batch slots and each batch's
 * donos maps slots back to owners, which lets removal move the last item into a freed slot. A
 * per-batch dirty slot range limits what EnviaLote uploads.
 */
#include "map/cena/gl/TGLRenderizador.h"

#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Per vertex: position (scene), normal (scene), texture coordinate, diffuse,
// emission, and an offset in view space (sprites grow around their centre
// facing the camera).
constexpr int Floats = 3 + 3 + 2 + 4 + 4 + 2;
// Each disk is drawn as this many ring segments of two triangles, so a disk item has 32 × 6 = 192
// vertices.
constexpr int SegmentosDisco = 32;
// Must match the size of uLuzPosicao and uLuzCor and the loop bound in the vertex shader; lights
// beyond this count are skipped in Desenha.
constexpr int MaxLuzes = 8;

// Moves the position to view space and then adds aCanto in view x and y, so sprites face the
// camera while other shapes carry a zero offset. Lighting is per vertex: ambient 0.2 plus each
// light's colour times the absolute cosine, so both sides of a face are lit; a zero normal, as
// sprites have, is taken as facing the viewer. Alpha comes from the diffuse colour.
const char *const FonteVertices = R"(#version 120
attribute vec3 aPosicao;
attribute vec3 aNormal;
attribute vec2 aTextura;
attribute vec4 aDifusa;
attribute vec4 aEmissao;
attribute vec2 aCanto;
uniform mat4 uVista;
uniform mat4 uProjecao;
uniform int uNumLuzes;
uniform vec3 uLuzPosicao[8];
uniform vec4 uLuzCor[8];
varying vec2 vTextura;
varying vec4 vCor;
void main()
{
    vec4 p = uVista * vec4(aPosicao, 1.0);
    p.xy += aCanto;
    gl_Position = uProjecao * p;
    vTextura = aTextura;
    vec3 n = dot(aNormal, aNormal) > 0.0 ? normalize(mat3(uVista) * aNormal) : vec3(0.0, 0.0, 1.0);
    vec3 luz = vec3(0.2);
    for (int i = 0; i < 8; ++i) {
        if (i < uNumLuzes) {
            vec3 l = normalize(uLuzPosicao[i] - p.xyz);
            luz += uLuzCor[i].rgb * abs(dot(n, l));
        }
    }
    vCor = vec4(clamp(aEmissao.rgb + aDifusa.rgb * luz, 0.0, 1.0), aDifusa.a);
}
)";

// Textured batches show the texture's RGB at full opacity, ignoring lighting and material colours;
// the others use the interpolated lit colour.
const char *const FonteFragmentos = R"(#version 120
uniform sampler2D uImagem;
uniform bool uComTextura;
varying vec2 vTextura;
varying vec4 vCor;
void main()
{
    gl_FragColor = uComTextura ? vec4(texture2D(uImagem, vTextura).rgb, 1.0) : vCor;
}
)";

// Attribute locations bound before linking; Desenha enables and disables the range
// APosicao..ACanto, so these values must stay contiguous.
enum Atributo { APosicao, ANormal, ATextura, ADifusa, AEmissao, ACanto };

// Widens the batch's dirty slot range [sujoInicio, sujoFim) to include slot; an empty range (start
// >= end) is replaced outright. Example: range [3,5) and slot 9 give [3,10), so the slots in
// between are uploaded too.
template <class L>
void Suja(L &lote, int slot)
{
    if (lote.sujoInicio >= lote.sujoFim) {
        lote.sujoInicio = slot;
        lote.sujoFim = slot + 1;
    } else {
        lote.sujoInicio = std::min(lote.sujoInicio, slot);
        lote.sujoFim = std::max(lote.sujoFim, slot + 1);
    }
}

// Writes one vertex of Floats values at v, in the layout the attribute offsets in Desenha expect:
// position, normal, texture coordinate, diffuse, emission, corner offset.
void Vertice(float *v, QVector3D pos, QVector3D normal, float u, float t, QVector4D dif,
             QVector4D emi, float cx = 0, float cy = 0)
{
    const float valores[Floats] = {pos.x(), pos.y(), pos.z(), normal.x(), normal.y(), normal.z(),
                                   u, t, dif.x(), dif.y(), dif.z(), dif.w(), emi.x(), emi.y(),
                                   emi.z(), emi.w(), cx, cy};
    std::copy(std::begin(valores), std::end(valores), v);
}

} // namespace

// Registers as an observer and marks the whole tree pending, so the first Desenha builds every
// batch.
TGLRenderizador::TGLRenderizador(TGLScene *cena) : m_cena(cena)
{
    if (m_cena) {
        m_cena->AdicionaObservador(this);
        MarcaSubarvore(m_cena->Objects());
    }
}

TGLRenderizador::~TGLRenderizador()
{
    // m_cena is null after CenaDestruida, so a renderer that outlives its scene does not call into
    // it.
    if (m_cena)
        m_cena->RemoveObservador(this);
    if (!QOpenGLContext::currentContext()) {
        // No context to free them in: let them go with it.
        for (auto &[chave, lote] : m_lotes)
            if (lote->vbo)
                (void)lote->vbo.release();
        for (auto &[versao, textura] : m_texturas)
            (void)textura.release();
        (void)m_programa.release();
    }
}

// Drops every GPU object but keeps the CPU vertices; capacity goes to 0 and each dirty range
// covers all items, so the next Desenha in a current context recreates the buffer and uploads
// everything.
void TGLRenderizador::LiberaGL()
{
    for (auto &[chave, lote] : m_lotes) {
        lote->vbo.reset();
        lote->capacidadeGpu = 0;
        lote->sujoInicio = 0;
        lote->sujoFim = static_cast<int>(lote->donos.size());
    }
    m_texturas.clear();
    m_programa.reset();
}

// Forgets every object pointer, as the scene's objects are going away; batches become empty but
// keep their buffers, and Desenha erases empty batches while a context is current.
void TGLRenderizador::CenaDestruida()
{
    m_cena = nullptr;
    m_pendentes.clear();
    m_itens.clear();
    m_luzes.clear();
    for (auto &[chave, lote] : m_lotes) {
        lote->vertices.clear();
        lote->donos.clear();
    }
}

// --- following the scene's changes -------------------------------------

void TGLRenderizador::Marca(const TGLBaseSceneObject *obj)
{
    // Objects outside the scene may be freed without a word: never keep one.
    if (obj->Scene() != m_cena || !m_pendentes.insert(obj).second)
        return;
    // Only an object that was not already pending spreads to its referencing proxies, which also
    // stops a cycle of references from recursing without end.
    MarcaReferencias(obj);
}

// Proxies that draw obj, or a master above it, must redraw too.
void TGLRenderizador::MarcaReferencias(const TGLBaseSceneObject *obj)
{
    // Walks obj and each ancestor, since a proxy referencing an ancestor draws obj as part of that
    // subtree.
    for (const TGLBaseSceneObject *a = obj; a; a = a->Parent())
        for (const TGLProxyObject *p : a->Referencias())
            Marca(p);
}

// Marks every descendant too, because a transform or an addition changes the absolute matrices of
// the whole subtree.
void TGLRenderizador::MarcaSubarvore(const TGLBaseSceneObject *obj)
{
    Marca(obj);
    for (int i = 0; i < obj->Count(); ++i)
        MarcaSubarvore(obj->Child(i));
}

// Removes the subtree's items, pending marks and light entries at once, so no pointer to a removed
// object reaches Sincroniza or Desenha.
void TGLRenderizador::Esquece(const TGLBaseSceneObject *obj)
{
    TiraItens(obj);
    m_pendentes.erase(obj);
    m_luzes.erase(obj);
    for (int i = 0; i < obj->Count(); ++i)
        Esquece(obj->Child(i));
}

void TGLRenderizador::ObjetoAdicionado(TGLBaseSceneObject *obj)
{
    MarcaSubarvore(obj);
}

void TGLRenderizador::ObjetoRemovido(TGLBaseSceneObject *obj)
{
    // Its items go now, while the object is still a valid key; proxies that
    // drew it through a master above are redrawn later, once it is gone.
    Esquece(obj);
    // A removed top-level object has no parent, so no proxies are marked for it.
    if (obj->Parent())
        MarcaReferencias(obj->Parent());
}

// A transform moves every descendant, so the whole subtree is marked; material, geometry and
// master changes rewrite only obj and its referrers; Outra needs no vertex change.
void TGLRenderizador::ObjetoMudou(TGLBaseSceneObject *obj, TGLMudanca mudanca)
{
    switch (mudanca) {
    case TGLMudanca::Transformacao:
        MarcaSubarvore(obj);
        break;
    case TGLMudanca::Material:
    case TGLMudanca::Geometria:
    case TGLMudanca::Mestre:
        // Marca skips objects already pending, and their referencing proxies
        // with them; a change of the object itself still has to reach them.
        if (obj->Scene() == m_cena)
            m_pendentes.insert(obj);
        MarcaReferencias(obj);
        break;
    case TGLMudanca::Outra:
        break;
    }
}

void TGLRenderizador::Sincroniza()
{
    if (!m_cena) {
        m_pendentes.clear();
        return;
    }
    // A moved-from set is valid but unspecified, so clear() makes sure it starts empty for the
    // next marks.
    const auto pendentes = std::move(m_pendentes);
    m_pendentes.clear();
    for (const TGLBaseSceneObject *dono : pendentes) {
        // Each pending owner is rebuilt from scratch: old items go first, and new ones are written
        // only if it is still in this scene and visible. Lights are recorded whatever their
        // visibility, since Desenha checks that on every frame.
        TiraItens(dono);
        if (dono->Tipo() == TGLTipoObjeto::LightSource)
            m_luzes.insert(dono);
        if (dono->Scene() == m_cena && VisivelNaCena(dono))
            PoeItens(dono);
        ++m_refeitos;
    }
}

// Returns how many owners were rebuilt since the last call and zeroes the counter.
int TGLRenderizador::ItensRefeitos()
{
    const int n = m_refeitos;
    m_refeitos = 0;
    return n;
}

// Counts only non-empty batches, because empty ones stay in m_lotes until Desenha erases them.
int TGLRenderizador::NumLotes() const
{
    int n = 0;
    for (const auto &[chave, lote] : m_lotes)
        n += lote->donos.empty() ? 0 : 1;
    return n;
}

int TGLRenderizador::ItensNosLotes() const
{
    int n = 0;
    for (const auto &[chave, lote] : m_lotes)
        n += static_cast<int>(lote->donos.size());
    return n;
}

void TGLRenderizador::TiraItens(const TGLBaseSceneObject *dono)
{
    auto it = m_itens.find(dono);
    if (it == m_itens.end())
        return;
    // Remove from the highest slot down, so that moving a batch's last item
    // into a freed slot never moves one of this owner's own items.
    std::vector<Local> locais = std::move(it->second);
    m_itens.erase(it);
    std::sort(locais.begin(), locais.end(), [](const Local &a, const Local &b) {
        return a.lote != b.lote ? a.lote < b.lote : a.slot > b.slot;
    });
    for (const Local &l : locais) {
        Lote &lote = *l.lote;
        const int ultimo = static_cast<int>(lote.donos.size()) - 1;
        const size_t tamanho = static_cast<size_t>(lote.verticesPorItem) * Floats;
        // Swap-remove: the last item's vertices and owner entry move into the freed slot, the
        // moved owner's Local is found through its stored index and updated, and the slot is
        // marked dirty. Example: with slots 0..4, removing slot 1 copies slot 4 into 1 and pops,
        // leaving 0..3.
        if (l.slot != ultimo) {
            std::copy_n(lote.vertices.begin() + static_cast<std::ptrdiff_t>(ultimo * tamanho), tamanho,
                        lote.vertices.begin() + static_cast<std::ptrdiff_t>(l.slot * tamanho));
            lote.donos[static_cast<size_t>(l.slot)] = lote.donos[static_cast<size_t>(ultimo)];
            const auto &[outro, indice] = lote.donos[static_cast<size_t>(l.slot)];
            m_itens[outro][static_cast<size_t>(indice)].slot = l.slot;
            Suja(lote, l.slot);
        }
        lote.donos.pop_back();
        lote.vertices.resize(lote.donos.size() * tamanho);
        // The dirty range is clamped to the new size so no upload reads past the vertex array; a
        // range left empty collapses to start equal to end.
        lote.sujoFim = std::min(lote.sujoFim, static_cast<int>(lote.donos.size()));
        lote.sujoInicio = std::min(lote.sujoInicio, lote.sujoFim);
    }
}

void TGLRenderizador::PoeItens(const TGLBaseSceneObject *dono)
{
    // Only drawable types and proxies produce items; each item ItensDe reports for the owner's
    // absolute matrix becomes one batch entry.
    if (!EhDesenhavel(dono->Tipo()) && dono->Tipo() != TGLTipoObjeto::Proxy)
        return;
    ItensDe(dono, dono->MatrizAbsoluta(), [&](const TGLItem &item) { PoeItem(dono, item); });
}

void TGLRenderizador::PoeItem(const TGLBaseSceneObject *dono, const TGLItem &item)
{
    const TGLBaseSceneObject *d = item.Desenho;
    const TGLTexture &textura = d->Material.Texture;
    // Untextured items use version 0, and the key pairs the texture version with the shape, so all
    // items sharing both are drawn by one call.
    const quint64 versao = textura.Enabled() ? textura.Versao() : 0;
    const Forma forma = d->Tipo() == TGLTipoObjeto::Sprite ? Forma::Sprite
        : d->Tipo() == TGLTipoObjeto::Disk                 ? Forma::Disco
                                                           : Forma::Cubo;
    auto &ptr = m_lotes[ChaveLote(versao, static_cast<int>(forma))];
    if (!ptr) {
        ptr = std::make_unique<Lote>();
        ptr->versaoTextura = versao;
        // The image is taken once, when the batch is created; later items with the same version
        // reuse it.
        ptr->imagem = versao ? textura.Image() : QImage();
        ptr->forma = forma;
        // Vertices per item: sprite 2 triangles = 6, disk 32 segments × 6 = 192, cube 6 faces × 6
        // = 36.
        ptr->verticesPorItem = forma == Forma::Sprite ? 6 : forma == Forma::Disco ? SegmentosDisco * 6 : 36;
    }
    Lote &lote = *ptr;
    // The new item takes the next slot, and its index in the owner's locais is stored in donos so
    // a later swap-remove can find the Local to update.
    const int slot = static_cast<int>(lote.donos.size());
    auto &locais = m_itens[dono];
    lote.donos.emplace_back(dono, static_cast<int>(locais.size()));
    locais.push_back(Local{&lote, slot});
    lote.vertices.resize(lote.donos.size() * static_cast<size_t>(lote.verticesPorItem) * Floats);
    EscreveVertices(lote, slot, item);
    Suja(lote, slot);
}

void TGLRenderizador::EscreveVertices(Lote &lote, int slot, const TGLItem &item)
{
    // The slot's block starts at slot × verticesPorItem × Floats; for a cube in slot 2 that is 2 ×
    // 36 × 18 = 1296 floats.
    float *v = lote.vertices.data() + static_cast<size_t>(slot) * lote.verticesPorItem * Floats;
    const TGLBaseSceneObject *d = item.Desenho;
    const QVector4D dif = d->Material.Diffuse();
    const QVector4D emi = d->Material.Emission();
    const QMatrix4x4 &m = item.Matriz;
    // The normal matrix, the inverse transpose of the upper 3×3, keeps normals perpendicular under
    // non-uniform scale; the lambda applies it and renormalises.
    const QMatrix3x3 normais = m.normalMatrix();
    auto normal = [&](QVector3D n) {
        return QVector3D(normais(0, 0) * n.x() + normais(0, 1) * n.y() + normais(0, 2) * n.z(),
                         normais(1, 0) * n.x() + normais(1, 1) * n.y() + normais(1, 2) * n.z(),
                         normais(2, 0) * n.x() + normais(2, 1) * n.y() + normais(2, 2) * n.z())
            .normalized();
    };
    switch (lote.forma) {
    case Forma::Sprite: {
        const auto *s = static_cast<const TGLSprite *>(d);
        // A sprite stores its centre six times with a zero normal and its half-extents as corner
        // offsets, scaled by the lengths of the matrix's x and y columns; width 2 with an x column
        // of length 3 gives mx = 3.
        const QVector3D c = m.map(QVector3D(0, 0, 0));
        const float mx = m.column(0).toVector3D().length() * s->Width() / 2;
        const float my = m.column(1).toVector3D().length() * s->Height() / 2;
        static const float cantos[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (const auto &k : cantos) {
            Vertice(v, c, QVector3D(), (k[0] + 1) / 2, (k[1] + 1) / 2, dif, emi, k[0] * mx, k[1] * my);
            v += Floats;
        }
        break;
    }
    case Forma::Disco: {
        const auto *disco = static_cast<const TGLDisk *>(d);
        const float ri = disco->InnerRadius();
        // The outer radius is kept above zero because it divides the texture coordinates, which
        // map the disk's bounding square onto 0..1.
        const float re = std::max(disco->OuterRadius(), 1e-9f);
        const QVector3D n = normal(QVector3D(0, 0, 1));
        auto ponto = [&](float r, int i) {
            const float a = 2 * float(M_PI) * i / SegmentosDisco;
            const float x = r * std::cos(a), y = r * std::sin(a);
            Vertice(v, m.map(QVector3D(x, y, 0)), n, (x / re + 1) / 2, (y / re + 1) / 2, dif, emi);
            v += Floats;
        };
        // Each segment is the quad from angle i to i+1 between the inner and outer radius, split
        // into two triangles; with ri = 0 the inner corners coincide and one triangle per segment
        // has no area.
        for (int i = 0; i < SegmentosDisco; ++i) {
            ponto(ri, i);
            ponto(re, i);
            ponto(re, i + 1);
            ponto(ri, i);
            ponto(re, i + 1);
            ponto(ri, i + 1);
        }
        break;
    }
    case Forma::Cubo: {
        const QVector3D h = static_cast<const TGLCube *>(d)->CubeSize.Valor() / 2;
        // Each face: its normal axis and sign; corners run around it.
        for (int eixo = 0; eixo < 3; ++eixo) {
            for (int sinal = -1; sinal <= 1; sinal += 2) {
                // a and b are the other two axes in cyclic order; for eixo 0 the two faces span y
                // and z at x equal to minus and plus half the size.
                const int a = (eixo + 1) % 3, b = (eixo + 2) % 3;
                QVector3D nl;
                nl[eixo] = float(sinal);
                const QVector3D n = normal(nl);
                static const float cantos[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
                for (const auto &k : cantos) {
                    QVector3D p;
                    p[eixo] = sinal * h[eixo];
                    p[a] = k[0] * h[a];
                    p[b] = k[1] * h[b];
                    Vertice(v, m.map(p), n, (k[0] + 1) / 2, (k[1] + 1) / 2, dif, emi);
                    v += Floats;
                }
            }
        }
        break;
    }
    }
}

// --- drawing -----------------------------------------------------------

void TGLRenderizador::PreparaGL()
{
    // Built once; LiberaGL resets it so the next context builds it again. A link failure is only
    // logged, and Desenha then clears the frame but draws nothing.
    if (m_programa)
        return;
    auto programa = std::make_unique<QOpenGLShaderProgram>();
    programa->addShaderFromSourceCode(QOpenGLShader::Vertex, FonteVertices);
    programa->addShaderFromSourceCode(QOpenGLShader::Fragment, FonteFragmentos);
    programa->bindAttributeLocation("aPosicao", APosicao);
    programa->bindAttributeLocation("aNormal", ANormal);
    programa->bindAttributeLocation("aTextura", ATextura);
    programa->bindAttributeLocation("aDifusa", ADifusa);
    programa->bindAttributeLocation("aEmissao", AEmissao);
    programa->bindAttributeLocation("aCanto", ACanto);
    if (!programa->link())
        qWarning("Falha ao compilar os shaders da cena: %s", qPrintable(programa->log()));
    m_programa = std::move(programa);
}

void TGLRenderizador::EnviaLote(Lote &lote)
{
    const int itens = static_cast<int>(lote.donos.size());
    const int bytesPorItem = lote.verticesPorItem * Floats * static_cast<int>(sizeof(float));
    if (!lote.vbo) {
        lote.vbo = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
        lote.vbo->setUsagePattern(QOpenGLBuffer::DynamicDraw);
        lote.vbo->create();
        lote.capacidadeGpu = 0;
    }
    lote.vbo->bind();
    // Growing reallocates the buffer and discards its contents, so the whole array is marked
    // dirty. Example: 10 items with capacity 8 give capacity 15; 16 items later give 24.
    if (itens > lote.capacidadeGpu) {
        // Room to grow, so that pawns coming and going do not reallocate.
        lote.capacidadeGpu = std::max(itens + itens / 2, 8);
        lote.vbo->allocate(lote.capacidadeGpu * bytesPorItem);
        lote.sujoInicio = 0;
        lote.sujoFim = itens;
    }
    // Only the dirty slot range is uploaded, at the same byte offset it has in the vertex array.
    if (lote.sujoFim > lote.sujoInicio)
        lote.vbo->write(lote.sujoInicio * bytesPorItem,
                        lote.vertices.data() + static_cast<size_t>(lote.sujoInicio) * lote.verticesPorItem * Floats,
                        (lote.sujoFim - lote.sujoInicio) * bytesPorItem);
    lote.sujoInicio = lote.sujoFim = 0;
}

void TGLRenderizador::Desenha(const TGLCamera *camera, int largura, int altura, QColor fundo)
{
    QOpenGLContext *contexto = QOpenGLContext::currentContext();
    if (!contexto)
        return;
    QOpenGLFunctions *gl = contexto->functions();
    m_chamadas = 0;
    // Sincroniza runs first so the batches include every change reported since the last frame.
    Sincroniza();
    PreparaGL();

    gl->glViewport(0, 0, largura, altura);
    gl->glClearColor(fundo.redF(), fundo.greenF(), fundo.blueF(), 1.0f);
    gl->glClearDepthf(1.0f);
    gl->glDepthMask(GL_TRUE);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Empty batches (objects gone) are dropped here, with the context current.
    for (auto it = m_lotes.begin(); it != m_lotes.end();)
        it = it->second->donos.empty() ? m_lotes.erase(it) : std::next(it);
    // Textures are keyed by version; one no longer used by any remaining batch is deleted here
    // while the context is current.
    for (auto it = m_texturas.begin(); it != m_texturas.end();) {
        const quint64 versao = it->first;
        const bool usada = std::any_of(m_lotes.begin(), m_lotes.end(),
                                       [versao](const auto &l) { return l.first.first == versao; });
        it = usada ? std::next(it) : m_texturas.erase(it);
    }
    // Without a camera or a linked program the frame is only cleared.
    if (!camera || !m_programa->isLinked())
        return;

    const QMatrix4x4 vista = camera->MatrizVista();
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthFunc(GL_LEQUAL);
    gl->glDisable(GL_CULL_FACE);
    gl->glDisable(GL_BLEND);
    m_programa->bind();
    m_programa->setUniformValue("uVista", vista);
    m_programa->setUniformValue("uProjecao", camera->MatrizProjecao(largura, altura));
    m_programa->setUniformValue("uImagem", 0);
    int numLuzes = 0;
    QVector3D posicoes[MaxLuzes];
    QVector4D cores[MaxLuzes];
    for (const TGLBaseSceneObject *obj : m_luzes) {
        const auto *luz = static_cast<const TGLLightSource *>(obj);
        // At most MaxLuzes shining, visible lights are used, in the set's order; their positions
        // go to view space to match the shader's lighting.
        if (numLuzes == MaxLuzes || !luz->Shining() || !VisivelNaCena(luz))
            continue;
        posicoes[numLuzes] = vista.map(luz->MatrizAbsoluta().map(QVector3D(0, 0, 0)));
        cores[numLuzes] = luz->Diffuse();
        ++numLuzes;
    }
    m_programa->setUniformValue("uNumLuzes", numLuzes);
    // The arrays are always sent at full length; the shader reads only the first uNumLuzes
    // entries.
    m_programa->setUniformValueArray("uLuzPosicao", posicoes, MaxLuzes);
    m_programa->setUniformValueArray("uLuzCor", cores, MaxLuzes);

    const int passo = Floats * static_cast<int>(sizeof(float));
    for (int a = APosicao; a <= ACanto; ++a)
        m_programa->enableAttributeArray(a);
    // Textured pictures first, then the coloured shapes pulled slightly
    // towards the camera so that a pawn never sinks into its cell.
    for (int passe = 0; passe < 2; ++passe) {
        for (auto &[chave, ptr] : m_lotes) {
            Lote &lote = *ptr;
            // Pass 0 keeps only textured batches and pass 1 only untextured ones.
            if ((lote.versaoTextura != 0) != (passe == 0))
                continue;
            EnviaLote(lote);
            if (lote.versaoTextura) {
                auto &tex = m_texturas[lote.versaoTextura];
                // The texture is made on first use, from the batch's image converted to RGBA8888,
                // and then reused by every batch with the same version.
                if (!tex) {
                    tex = std::make_unique<QOpenGLTexture>(lote.imagem.convertToFormat(QImage::Format_RGBA8888));
                    tex->setMinificationFilter(QOpenGLTexture::LinearMipMapLinear);
                    tex->setMagnificationFilter(QOpenGLTexture::Linear);
                    tex->setWrapMode(QOpenGLTexture::ClampToEdge);
                }
                tex->bind(0);
            }
            m_programa->setUniformValue("uComTextura", lote.versaoTextura != 0);
            // Untextured disks and cubes get a negative polygon offset, drawing them slightly
            // nearer than coplanar textured cells; the LEQUAL depth test also lets equal depths
            // pass.
            if (lote.forma != Forma::Sprite && !lote.versaoTextura) {
                gl->glEnable(GL_POLYGON_OFFSET_FILL);
                gl->glPolygonOffset(-1.0f, -4.0f);
            } else {
                gl->glDisable(GL_POLYGON_OFFSET_FILL);
            }
            lote.vbo->bind();
            m_programa->setAttributeBuffer(APosicao, GL_FLOAT, 0, 3, passo);
            m_programa->setAttributeBuffer(ANormal, GL_FLOAT, 3 * sizeof(float), 3, passo);
            m_programa->setAttributeBuffer(ATextura, GL_FLOAT, 6 * sizeof(float), 2, passo);
            m_programa->setAttributeBuffer(ADifusa, GL_FLOAT, 8 * sizeof(float), 4, passo);
            m_programa->setAttributeBuffer(AEmissao, GL_FLOAT, 12 * sizeof(float), 4, passo);
            m_programa->setAttributeBuffer(ACanto, GL_FLOAT, 16 * sizeof(float), 2, passo);
            // One call per batch, with item count times vertices per item; m_chamadas counts these
            // calls for the current frame.
            gl->glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lote.donos.size()) * lote.verticesPorItem);
            ++m_chamadas;
            lote.vbo->release();
        }
    }
    // Attribute arrays, polygon offset and the program are switched off, so later drawing in the
    // same context does not inherit them.
    for (int a = APosicao; a <= ACanto; ++a)
        m_programa->disableAttributeArray(a);
    gl->glDisable(GL_POLYGON_OFFSET_FILL);
    m_programa->release();
}
