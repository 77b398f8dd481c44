/*
 * Builds the message envelope and reads it back by scanning characters from the start of the whole
 * text. Each field is the text between the first two of its delimiter characters. The body start
 * comes from the three field lengths plus seven delimiter characters, so parsing assumes the
 * fields come in order with nothing between them. CortaMensagens splits a received stream by
 * counting "#".
 */
#include "net/Mensagem.h"

QString MontaMensagem(const QString &comando, const QString &endereco,
                      const QString &remetente, QStringList &linhas)
{
    if (linhas.isEmpty())
        linhas.append(QStringLiteral(" "));
    QString texto = QLatin1Char('#') + comando + QLatin1Char('#') + QLatin1Char('[') + endereco
                    + QLatin1Char(']') + QLatin1Char('<') + remetente + QLatin1Char('>');
    for (const QString &linha : linhas) {
        texto += linha;
        texto += kCR;
    }
    // Removes the CR after the last line, so N lines have N-1 separators: {"a","b"} ends in
    // ">a\rb".
    texto.chop(1);
    return texto;
}

QString ExtraiCampo(QChar abre, QChar fecha, const QString &texto)
{
    QString campo;
    // j counts delimiters seen, and characters are kept only while it is 1. When both delimiters
    // are "#", the first "#" opens and the next one closes: "#MAPA#[x]" gives "MAPA".
    int j = 0;
    for (const QChar c : texto) {
        if (j == 1 && c != fecha)
            campo += c;
        if (c == abre || c == fecha) {
            ++j;
            if (j == 2)
                break;
        }
    }
    return campo;
}

QString ExtraiComando(const QString &texto) { return ExtraiCampo(u'#', u'#', texto); }
QString ExtraiEndereco(const QString &texto) { return ExtraiCampo(u'[', u']', texto); }
QString ExtraiRemetente(const QString &texto) { return ExtraiCampo(u'<', u'>', texto); }

QString ExtraiCorpo(const QString &texto)
{
    const qsizetype inicio = ExtraiEndereco(texto).size() + ExtraiComando(texto).size()
                             + ExtraiRemetente(texto).size() + 7; // 1-based
    if (inicio > texto.size())
        return QString();
    return texto.mid(inicio - 1);
}

QStringList ExtraiParametros(const QString &texto)
{
    const QString corpo = ExtraiCorpo(texto);
    QStringList linhas;
    QString atual;
    for (const QChar c : corpo) {
        if (c == kCR) {
            linhas.append(atual);
            atual.clear();
        } else {
            atual += c;
        }
    }
    // A final CR leaves atual empty, so nothing is added for it. An empty line between two CRs is
    // still kept.
    if (!atual.isEmpty())
        linhas.append(atual);
    return linhas;
}

QStringList CortaMensagens(const QString &texto)
{
    QStringList partes;
    if (texto.isEmpty())
        return partes;
    // Two or three "#" make one message. Otherwise every third "#" since the last cut starts a new
    // part, and l resets to 1 because that "#" opens the next message: "#A#x#B#y" cuts at index 4
    // into "#A#x" and "#B#y".
    if (texto.count(u'#') / 2 == 1) {
        partes.append(texto);
        return partes;
    }
    qsizetype inicio = 0;
    int l = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] != u'#')
            continue;
        if (++l == 3) {
            partes.append(texto.mid(inicio, i - inicio));
            inicio = i;
            l = 1;
        }
    }
    partes.append(texto.mid(inicio));
    return partes;
}

void SeparaMensagens(const QString &texto, const std::function<void(const QString &)> &trata)
{
    for (const QString &mensagem : CortaMensagens(texto))
        trata(mensagem);
}
