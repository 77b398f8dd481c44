#pragma once

#include "map/cena/Cena.h"

#include <QColor>

#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QOpenGLBuffer;
class QOpenGLShaderProgram;
class QOpenGLTexture;

// Draws a scene with OpenGL in the current context, into whatever
// framebuffer is bound (a viewer widget's or an offscreen one).
//
// Everything drawn is kept in batches, one per texture and shape: all cells
// showing one picture go out in one draw call, all pawn disks in another.
// The batches follow the scene's change reports: a change marks only the
// objects it touches, and those alone are rewritten in their batch (a proxy
// that changes master moves from one batch to another; a pawn that moves
// rewrites its own vertices). Only the changed part goes to the GPU.
//
// GLSL 1.20 in the default compatibility context, so that Mesa's software
// renderer and real drivers both run it.
class TGLRenderizador final : public TGLObservadorCena
{
public:
    explicit TGLRenderizador(TGLScene *cena);
    // Call LiberaGL() first, with the same context current, to free the GPU
    // side; otherwise it is left to the context's destruction.
    ~TGLRenderizador() override;
    Q_DISABLE_COPY_MOVE(TGLRenderizador)

    // Draws the view of `camera` on a largura × altura viewport over `fundo`.
    // Needs a current context. A null camera draws the background only.
    void Desenha(const TGLCamera *camera, int largura, int altura, QColor fundo);
    void LiberaGL();

    // Figures of the last frame and of the batches, for tests and benchmarks.
    int ChamadasDeDesenho() const { return m_chamadas; }
    int NumLotes() const;
    int ItensNosLotes() const;
    // Objects rewritten in the batches since the last call (then zeroed).
    int ItensRefeitos();
    // Brings the batches up to date with the scene without drawing.
    void Sincroniza();

    // TGLObservadorCena
    void ObjetoAdicionado(TGLBaseSceneObject *obj) override;
    void ObjetoRemovido(TGLBaseSceneObject *obj) override;
    void ObjetoMudou(TGLBaseSceneObject *obj, TGLMudanca mudanca) override;
    void CenaDestruida() override;

private:
    enum class Forma { Sprite, Disco, Cubo };
    struct Lote;
    struct Local
    {
        Lote *lote;
        int slot;
    };
    struct Lote
    {
        quint64 versaoTextura = 0; // 0: coloured, lit faces
        QImage imagem;
        Forma forma = Forma::Sprite;
        int verticesPorItem = 0;
        std::vector<float> vertices;
        std::vector<std::pair<const TGLBaseSceneObject *, int>> donos; // owner, index of its Local
        int sujoInicio = 0;
        int sujoFim = 0; // slots [inicio, fim) to send again
        int capacidadeGpu = 0;
        std::unique_ptr<QOpenGLBuffer> vbo;
    };
    using ChaveLote = std::pair<quint64, int>;

    void Marca(const TGLBaseSceneObject *obj);
    void MarcaSubarvore(const TGLBaseSceneObject *obj);
    void MarcaReferencias(const TGLBaseSceneObject *obj);
    void Esquece(const TGLBaseSceneObject *obj);
    void TiraItens(const TGLBaseSceneObject *dono);
    void PoeItens(const TGLBaseSceneObject *dono);
    void PoeItem(const TGLBaseSceneObject *dono, const TGLItem &item);
    void EscreveVertices(Lote &lote, int slot, const TGLItem &item);
    void PreparaGL();
    void EnviaLote(Lote &lote);

    TGLScene *m_cena;
    std::unordered_set<const TGLBaseSceneObject *> m_pendentes;
    std::unordered_map<const TGLBaseSceneObject *, std::vector<Local>> m_itens;
    std::unordered_set<const TGLBaseSceneObject *> m_luzes;
    std::map<ChaveLote, std::unique_ptr<Lote>> m_lotes;
    std::unique_ptr<QOpenGLShaderProgram> m_programa;
    std::map<quint64, std::unique_ptr<QOpenGLTexture>> m_texturas; // by image version
    int m_chamadas = 0;
    int m_refeitos = 0;
};
