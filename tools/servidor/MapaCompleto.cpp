#include "MapaCompleto.h"

#include "map/TMapa.h"

std::optional<TPontasDoMapa> MapaCompleto(const QStringList &linhas, QString &erro)
{
    const TExameMapa exame = TMapa::ExaminaLista(linhas);
    if (!exame.Valida) {
        erro = exame.Erro;
        return std::nullopt;
    }
    TMapa mapa;
    if (!mapa.CarregaDeLista(linhas)) {
        erro = TMapa::ErroArquivo;
        return std::nullopt;
    }
    if (!mapa.Completo()) {
        erro = QStringLiteral("o mapa não tem largada, chegada e um caminho entre elas");
        return std::nullopt;
    }
    // Pawns start where the file says, so a start must be there.
    const auto confere = [&](int x, int y, quint8 tipo, const QString &qual) {
        const TBloco *b = mapa.Bloco(x, y);
        if (!b || b->Tipo() != tipo) {
            erro = QStringLiteral("não há %1 na casa (%2, %3) que o arquivo indica")
                       .arg(qual).arg(x).arg(y);
            return false;
        }
        return true;
    };
    const TPontasDoMapa p{mapa.LargadaX, mapa.LargadaY, mapa.ChegadaX, mapa.ChegadaY};
    if (!confere(p.LargadaX, p.LargadaY, 1, QStringLiteral("largada"))
        || !confere(p.ChegadaX, p.ChegadaY, 2, QStringLiteral("chegada")))
        return std::nullopt;
    return p;
}
