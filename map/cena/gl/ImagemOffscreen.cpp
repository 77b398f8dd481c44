/*
 * Owns an offscreen surface, an OpenGL context, a framebuffer with a depth attachment and a
 * renderer, making the context current only for the length of each call. The constructor records
 * its first failure in erro; Valida reports it, and drawing or reading returns early while it is
 * set. DesenhaCena chains construct, check, draw and read for a single picture.
 */
#include "map/cena/gl/ImagemOffscreen.h"

#include "map/cena/gl/TGLRenderizador.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

struct TGLImagemOffscreen::Privado
{
    QOffscreenSurface superficie;
    QOpenGLContext contexto;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    std::unique_ptr<TGLRenderizador> renderizador;
    QString erro;
};

TGLImagemOffscreen::TGLImagemOffscreen(TGLScene *cena, QSize tamanho)
    : d(std::make_unique<Privado>()), m_tamanho(tamanho.expandedTo(QSize(1, 1)))
{
    d->superficie.create();
    if (!d->contexto.create() || !d->contexto.makeCurrent(&d->superficie)) {
        d->erro = QStringLiteral("Não foi possível criar um contexto OpenGL");
        return;
    }
    QOpenGLFramebufferObjectFormat formato;
    formato.setAttachment(QOpenGLFramebufferObject::Depth);
    d->fbo = std::make_unique<QOpenGLFramebufferObject>(m_tamanho, formato);
    if (!d->fbo->isValid()) {
        d->erro = QStringLiteral("Não foi possível criar a área de desenho OpenGL");
        d->fbo.reset();
    }
    // The renderer is made whenever the context was made, even if the framebuffer failed; Desenha
    // and Imagem still stop on the recorded error.
    d->renderizador = std::make_unique<TGLRenderizador>(cena);
    d->contexto.doneCurrent();
}

TGLImagemOffscreen::~TGLImagemOffscreen()
{
    // GL objects are freed here only with their context current; otherwise they are left to the
    // renderer's own destructor, which handles the no-context case.
    if (d->contexto.isValid() && d->contexto.makeCurrent(&d->superficie)) {
        if (d->renderizador)
            d->renderizador->LiberaGL();
        d->renderizador.reset();
        d->fbo.reset();
        d->contexto.doneCurrent();
    }
}

bool TGLImagemOffscreen::Valida(QString *erro) const
{
    if (erro)
        *erro = d->erro;
    return d->erro.isEmpty();
}

void TGLImagemOffscreen::Desenha(const TGLCamera *camera, QColor fundo)
{
    if (!Valida() || !d->contexto.makeCurrent(&d->superficie))
        return;
    d->fbo->bind();
    d->renderizador->Desenha(camera, m_tamanho.width(), m_tamanho.height(), fundo);
    // glFinish ensures the frame is complete before the framebuffer is released, so a following
    // Imagem reads finished pixels.
    d->contexto.functions()->glFinish();
    d->fbo->release();
    d->contexto.doneCurrent();
}

QImage TGLImagemOffscreen::Imagem() const
{
    if (!Valida() || !d->contexto.makeCurrent(&d->superficie))
        return {};
    QImage imagem = d->fbo->toImage();
    d->contexto.doneCurrent();
    return imagem;
}

TGLRenderizador *TGLImagemOffscreen::Renderizador() const
{
    return d->renderizador.get();
}

QImage DesenhaCena(TGLScene *cena, const TGLCamera *camera, QSize tamanho, QColor fundo, QString *erro)
{
    TGLImagemOffscreen tela(cena, tamanho);
    if (!tela.Valida(erro))
        return {};
    tela.Desenha(camera, fundo);
    return tela.Imagem();
}
