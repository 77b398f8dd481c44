#pragma once

#include "map/cena/Cena.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <memory>

class TGLRenderizador;

// Draws scenes into images without a window of its own: an offscreen
// surface, a context and a framebuffer. Needs a QGuiApplication on a
// platform with OpenGL (under a display, such as Xvfb). Keep one for many
// frames: the renderer's batches live as long as it does.
class TGLImagemOffscreen final
{
public:
    TGLImagemOffscreen(TGLScene *cena, QSize tamanho);
    ~TGLImagemOffscreen();
    Q_DISABLE_COPY_MOVE(TGLImagemOffscreen)

    // False (with a message) when no OpenGL context could be made.
    bool Valida(QString *erro = nullptr) const;
    // Draws one frame into the framebuffer and waits for it to finish.
    void Desenha(const TGLCamera *camera, QColor fundo);
    // The last frame drawn.
    QImage Imagem() const;
    TGLRenderizador *Renderizador() const;
    QSize Tamanho() const { return m_tamanho; }

private:
    struct Privado;
    std::unique_ptr<Privado> d;
    QSize m_tamanho;
};

// One picture of a scene, as a camera sees it.
QImage DesenhaCena(TGLScene *cena, const TGLCamera *camera, QSize tamanho, QColor fundo,
                   QString *erro = nullptr);
