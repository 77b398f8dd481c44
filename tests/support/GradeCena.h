#pragma once

#include "map/cena/Cena.h"

#include <QImage>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// A grid of cells built the way the map lays out its scene: four model
// sprites kept 1000 units up, one proxy per cell kept 1000 units below the
// cell's centre, Tag = column and TagFloat = row; pawns as disks with a
// black ring just above the cells. For scene tests that must not wait for
// the map itself.
struct TGradeCena
{
    TGLScene cena;
    TGLDummyCube *recipiente = nullptr;
    std::array<TGLSprite *, 4> modelos{}; // kinds 1..4 at [0..3]
    std::vector<TGLProxyObject *> blocos; // [(x − 1) × altura + (y − 1)]
    int largura = 0, altura = 0;
    float larguraTotal = 0, alturaTotal = 0, espaco = 0;
    float larguraBloco = 0, alturaBloco = 0;

    TGLProxyObject *Bloco(int x, int y) const { return blocos[static_cast<size_t>((x - 1) * altura + (y - 1))]; }
    QVector3D Centro(int x, int y) const;
    void MudaTipo(int x, int y, int tipo) { Bloco(x, y)->SetMasterObject(modelos[static_cast<size_t>(tipo - 1)]); }
    // A pawn at the centre of a cell, sized for one pawn per cell.
    TGLDisk *PoePeao(int x, int y, quint32 corBgr, int tag);
};

// tipo(x, y) gives each cell's kind 1..4; imagem(kind) the model's picture.
std::unique_ptr<TGradeCena> CriaGrade(int largura, int altura, float larguraTotal, float alturaTotal,
                                      float espaco, const std::function<int(int, int)> &tipo,
                                      const std::function<QImage(int)> &imagem);

// A picture of one flat colour (for exact colour checks).
QImage ImagemLisa(QColor cor);
