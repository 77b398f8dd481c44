/*
 * Builds the one-line JSON report for one map file. It reads the lines, examines them, and if they
 * are valid loads them into a TMapa, then reports the stored distance beside a freshly computed
 * one. TObjetoJson records key and raw-value pairs in call order and joins them, so "path" always
 * comes first, followed by either "valid" with "error" or the map's data. The flag returned
 * alongside is true only for a valid map that has a route.
 */
#include "InfoMapa.h"

#include "map/TMapa.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>
#include <vector>

namespace {

// Keys stay in the order written, which QJsonObject would not keep.
class TObjetoJson
{
public:
    // Wrapping the value in a one-element array lets QJsonDocument do the escaping. Compact output
    // is ["a\"b"], and dropping the first and last bytes leaves "a\"b" with its quotes.
    void Texto(const char *chave, const QString &valor)
    {
        // QJsonDocument escapes the string; the brackets of the array go.
        const QByteArray arr = QJsonDocument(QJsonArray{valor}).toJson(QJsonDocument::Compact);
        Bruto(chave, arr.mid(1, arr.size() - 2));
    }
    void Inteiro(const char *chave, int valor) { Bruto(chave, QByteArray::number(valor)); }
    void Logico(const char *chave, bool valor) { Bruto(chave, valor ? "true" : "false"); }
    void Nulo(const char *chave) { Bruto(chave, "null"); }
    void Posicao(const char *chave, QPoint p)
    {
        // A position at (0, 0) counts as null and is written as null.
        if (p.isNull())
            Nulo(chave);
        else
            Bruto(chave, '[' + QByteArray::number(p.x()) + ',' + QByteArray::number(p.y()) + ']');
    }
    QByteArray Json() const
    {
        QByteArray s = "{";
        for (size_t i = 0; i < m_pares.size(); ++i) {
            if (i)
                s += ',';
            // Keys go between quotes as given, without escaping.
            s += '"' + m_pares[i].first + "\":" + m_pares[i].second;
        }
        return s + '}';
    }

private:
    void Bruto(const char *chave, const QByteArray &valor) { m_pares.emplace_back(chave, valor); }
    std::vector<std::pair<QByteArray, QByteArray>> m_pares;
};

} // namespace

TInfoMapa InfoDoArquivo(const QString &caminho)
{
    TObjetoJson json;
    json.Texto("path", caminho);
    QString erro;
    const auto linhas = TMapa::LeLinhas(caminho, &erro);
    if (!linhas) {
        json.Logico("valid", false);
        json.Texto("error", erro);
        return {json.Json(), false};
    }
    const TExameMapa exame = TMapa::ExaminaLista(*linhas);
    if (!exame.Valida) {
        json.Logico("valid", false);
        json.Texto("error", exame.Erro);
        // Width and height are written only when the examination got as far as reading them.
        if (exame.Largura)
            json.Inteiro("width", *exame.Largura);
        if (exame.Altura)
            json.Inteiro("height", *exame.Altura);
        return {json.Json(), false};
    }

    TMapa mapa;
    mapa.CarregaDeLista(*linhas);
    const int guardada = mapa.MenorDistancia;
    const int calculada = mapa.CalculaMenorDistancia();
    // A route counts as found only when the computed distance is nonzero and below
    // TMapa::SemCaminho.
    const bool completo = calculada != 0 && calculada < TMapa::SemCaminho;
    json.Logico("valid", true);
    json.Inteiro("width", mapa.Largura);
    json.Inteiro("height", mapa.Altura);
    json.Texto("name", mapa.Nome);
    json.Texto("creator", mapa.Criador);
    json.Inteiro("stored_distance", guardada);
    if (completo)
        json.Inteiro("shortest_distance", calculada);
    else
        json.Nulo("shortest_distance");
    json.Inteiro("branch_count", mapa.NumCaminhos);
    json.Logico("complete", completo);
    json.Posicao("start", mapa.LargadaDaBusca());
    json.Posicao("finish", mapa.PosicaoChegada());
    return {json.Json(), completo};
}
