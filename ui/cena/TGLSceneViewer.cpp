/*
 * Shows a scene in an OpenGL widget through a renderer that paintGL creates on the first frame
 * that has a scene. The renderer is freed with its context current when the scene changes, the
 * context goes away or the widget is destroyed. The widget observes its scene: each change
 * schedules a frame, and the observer hooks drop the camera or scene pointers when they go. Mouse
 * presses, moves and releases are re-emitted as signals in whole logical pixels.
 */
#include "ui/cena/TGLSceneViewer.h"

#include "map/cena/gl/TGLRenderizador.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

TGLSceneViewer::TGLSceneViewer(QWidget *parent) : QOpenGLWidget(parent)
{
    // Picking and drawing both want every mouse move, not only drags.
    setMouseTracking(true);
}

// Unregistering first keeps the scene from calling back into a widget that is being destroyed.
TGLSceneViewer::~TGLSceneViewer()
{
    if (m_cena)
        m_cena->RemoveObservador(this);
    LiberaGL();
}

// GL objects can only be freed with their context current. When the context is gone or invalid,
// only the C++ object is dropped.
void TGLSceneViewer::LiberaGL()
{
    if (!m_renderizador)
        return;
    if (context() && context()->isValid()) {
        makeCurrent();
        m_renderizador->LiberaGL();
        m_renderizador.reset();
        doneCurrent();
    } else {
        m_renderizador.reset();
    }
}

// Setting the same scene again returns early and keeps the renderer. Otherwise the old renderer
// and camera are dropped, since both belonged to the old scene. Call SetCamera after this.
void TGLSceneViewer::SetScene(TGLScene *cena)
{
    if (cena == m_cena)
        return;
    if (m_cena)
        m_cena->RemoveObservador(this);
    LiberaGL();
    m_cena = cena;
    m_camera = nullptr;
    if (m_cena)
        m_cena->AdicionaObservador(this);
    update();
}

// A camera from another scene, or any camera when there is no scene, leaves the viewer without a
// camera.
void TGLSceneViewer::SetCamera(TGLCamera *camera)
{
    m_camera = camera && m_cena && camera->Scene() == m_cena ? camera : nullptr;
    update();
}

void TGLSceneViewer::SetBackgroundColor(QColor cor)
{
    m_fundo = cor;
    update();
}

// For example, 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
void TGLSceneViewer::SetBackgroundColorBgr(quint32 bgr)
{
    SetBackgroundColor(QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
}

// Works in logical widget pixels, the same coordinates the mouse signals carry. Returns null
// without a scene or camera.
TGLBaseSceneObject *TGLSceneViewer::GetPickedObject(int x, int y) const
{
    if (!m_cena || !m_camera)
        return nullptr;
    return SelecionaObjeto(*m_cena, *m_camera, width(), height(), x, y);
}

int TGLSceneViewer::ChamadasDeDesenho() const
{
    return m_renderizador ? m_renderizador->ChamadasDeDesenho() : 0;
}

void TGLSceneViewer::initializeGL()
{
    // A new context (the widget moved to another window) starts afresh.
    m_renderizador.reset();
    // UniqueConnection keeps repeated initializeGL calls from connecting twice.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TGLSceneViewer::LiberaGL,
            Qt::UniqueConnection);
}

void TGLSceneViewer::paintGL()
{
    emit BeforeRender();
    if (!m_renderizador && m_cena)
        m_renderizador = std::make_unique<TGLRenderizador>(m_cena);
    const qreal escala = devicePixelRatioF();
    // The renderer works in device pixels: an 800×600 widget at ratio 1.5 draws 1200×900.
    const int w = qRound(width() * escala), h = qRound(height() * escala);
    if (m_renderizador) {
        m_renderizador->Desenha(m_camera, w, h, m_fundo);
    } else {
        auto *gl = context()->functions();
        gl->glClearColor(m_fundo.redF(), m_fundo.greenF(), m_fundo.blueF(), 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    emit AfterRender();
}

void TGLSceneViewer::ObjetoRemovido(TGLBaseSceneObject *obj)
{
    // Walks the camera's parent chain, so removing an ancestor also clears the camera.
    for (const TGLBaseSceneObject *c = m_camera; c; c = c->Parent())
        if (c == obj) {
            m_camera = nullptr;
            break;
        }
    update();
}

void TGLSceneViewer::ObjetoMudou(TGLBaseSceneObject *, TGLMudanca)
{
    // Many changes in a row still make one frame: update() only schedules.
    update();
}

void TGLSceneViewer::CenaDestruida()
{
    // The scene is going away, so the destructor must not unregister from it later.
    m_cena = nullptr;
    m_camera = nullptr;
    update();
}

void TGLSceneViewer::mousePressEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    emit MouseDown(e->button(), e->modifiers(), p.x(), p.y());
}

void TGLSceneViewer::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    emit MouseMove(e->buttons(), e->modifiers(), p.x(), p.y());
}

void TGLSceneViewer::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    emit MouseUp(e->button(), e->modifiers(), p.x(), p.y());
}
