/*
 * Keeps the port, nickname and expression options across runs with QSettings, opened afresh in
 * each call under fixed names rather than the application's. Every Acessa function either stores
 * the caller's value and syncs at once, or overwrites it with the stored value or a default.
 */
#include "app/Configuracoes.h"

#include "net/Nomes.h"

#include <QSettings>

#include <optional>

namespace {

QSettings Abre() { return QSettings(QStringLiteral("Brelquin"), QStringLiteral("Zorvel")); }

// A missing key gives nullopt; otherwise the value is read as text, trimmed and parsed, so " 42 "
// gives 42 and "4x" gives nullopt.
std::optional<int32_t> LeInteiro(const QSettings &s, const QString &nome)
{
    const QVariant v = s.value(nome);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const int32_t n = v.toString().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// Index 0 is unused so that k from 1 to 5 names the key of o.oper[k] directly.
const char *const kOper[] = {nullptr, "oper1", "oper2", "oper3", "oper4", "oper5"};

} // namespace

void AcessaPortaFromRegistro(TAcesso modo, int32_t &porta)
{
    QSettings s = Abre();
    if (modo == TAcesso::Gravar) {
        s.setValue(QStringLiteral("porta"), porta);
        s.sync();
        return;
    }
    if (const auto lida = LeInteiro(s, QStringLiteral("porta"))) {
        porta = *lida;
        return;
    }
    porta = kPortaPadrao;
    // The write branch returns right after syncing, so this recursion stops after one level.
    AcessaPortaFromRegistro(TAcesso::Gravar, porta);
}

void AcessaNomeFromRegistro(TAcesso modo, QString &nome)
{
    QSettings s = Abre();
    if (modo == TAcesso::Gravar) {
        s.setValue(QStringLiteral("nome"), nome);
        s.sync();
    } else {
        nome = s.value(QStringLiteral("nome")).toString();
    }
    // This runs after a write too, so an empty name is stored empty and the next read falls back
    // again.
    if (nome.isEmpty()) {
        nome = NomeDoUsuario();
        if (nome.isEmpty())
            nome = NomeDoComputador();
    }
}

void AcessaOpcoesFromRegistro(TAcesso modo, ExpressionSettings &o)
{
    QSettings s = Abre();
    if (modo == TAcesso::Gravar) {
        s.setValue(QStringLiteral("itens"), o.itens);
        s.setValue(QStringLiteral("maxExp"), o.maxExp);
        s.setValue(QStringLiteral("apenasXItens"), o.apenasXItens ? 1 : 0);
        s.setValue(QStringLiteral("semNegativos"), o.semNegativos ? 1 : 0);
        for (int k = 1; k <= 5; ++k)
            s.setValue(QLatin1String(kOper[k]), o.oper[k] ? 1 : 0);
        s.sync();
        return;
    }
    // Values go into a separate object so that a failure halfway never leaves o with stored and
    // old values mixed.
    ExpressionSettings lidas;
    const auto itens = LeInteiro(s, QStringLiteral("itens"));
    const auto maxExp = LeInteiro(s, QStringLiteral("maxExp"));
    const auto apenas = LeInteiro(s, QStringLiteral("apenasXItens"));
    const auto semNeg = LeInteiro(s, QStringLiteral("semNegativos"));
    bool todas = itens && maxExp && apenas && semNeg;
    // The loop stops at the first missing key: with oper3 absent, the oper1 and oper2 already read
    // are thrown away below.
    for (int k = 1; k <= 5 && todas; ++k) {
        const auto v = LeInteiro(s, QLatin1String(kOper[k]));
        todas = v.has_value();
        if (todas)
            lidas.oper[k] = *v != 0;
    }
    if (!todas) {
        o = ExpressionSettings{};
        return;
    }
    lidas.itens = *itens;
    lidas.maxExp = *maxExp;
    lidas.apenasXItens = *apenas != 0;
    lidas.semNegativos = *semNeg != 0;
    o = lidas;
}
