#pragma once

#include "map/cena/Cena.h"

#include <QColor>
#include <QOpenGLWidget>

#include <memory>

class TGLRenderizador;

// A window area showing one camera's view of a scene over a background
// colour. Mouse events come out in pixels; GetPickedObject answers which
// object is drawn at a pixel, from the tree alone (no frame needed).
class TGLSceneViewer final : public QOpenGLWidget, private TGLObservadorCena
{
    Q_OBJECT
public:
    explicit TGLSceneViewer(QWidget *parent = nullptr);
    ~TGLSceneViewer() override;

    TGLScene *Scene() const { return m_cena; }
    void SetScene(TGLScene *cena);
    TGLCamera *Camera() const { return m_camera; }
    // The camera must be an object of the viewer's scene.
    void SetCamera(TGLCamera *camera);
    QColor BackgroundColor() const { return m_fundo; }
    void SetBackgroundColor(QColor cor);
    void SetBackgroundColorBgr(quint32 bgr); // 0x00BBGGRR

    TGLBaseSceneObject *GetPickedObject(int x, int y) const;
    // Draw calls of the last frame (batching shows here).
    int ChamadasDeDesenho() const;

signals:
    void BeforeRender();
    void AfterRender();
    void MouseDown(Qt::MouseButton botao, Qt::KeyboardModifiers teclas, int x, int y);
    void MouseMove(Qt::MouseButtons botoes, Qt::KeyboardModifiers teclas, int x, int y);
    void MouseUp(Qt::MouseButton botao, Qt::KeyboardModifiers teclas, int x, int y);

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void ObjetoAdicionado(TGLBaseSceneObject *) override {}
    void ObjetoRemovido(TGLBaseSceneObject *obj) override;
    void ObjetoMudou(TGLBaseSceneObject *obj, TGLMudanca mudanca) override;
    void CenaDestruida() override;
    void LiberaGL();

    TGLScene *m_cena = nullptr;
    TGLCamera *m_camera = nullptr;
    QColor m_fundo = Qt::black;
    std::unique_ptr<TGLRenderizador> m_renderizador;
};
