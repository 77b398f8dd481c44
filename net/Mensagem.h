#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The text envelope every copy speaks:
//   "#" command "#[" address "]<" sender ">" p1 CR p2 CR ... CR pN
// There is no length, terminator or escaping; user text is cleaned before it
// goes in. These forms are what other copies of the program send and expect,
// quirks included, so they must not be "improved".

inline constexpr QChar kCR = QChar(13);

// Builds a message. An empty list gets one " " line appended (to the
// caller's list itself), so the body is never empty.
QString MontaMensagem(const QString &comando, const QString &endereco,
                      const QString &remetente, QStringList &linhas);

// Text between the first two characters that are either delimiter.
QString ExtraiCampo(QChar abre, QChar fecha, const QString &texto);
QString ExtraiComando(const QString &texto);
QString ExtraiEndereco(const QString &texto);
QString ExtraiRemetente(const QString &texto);
// Everything from 1-based position a + c + s + 7 (the lengths of the three
// fields as extracted).
QString ExtraiCorpo(const QString &texto);
// Body lines split at CR; a trailing empty line is dropped.
QStringList ExtraiParametros(const QString &texto);

// Cuts one received text into messages at every second "#" after the first
// pair; a text with fewer than two pairs is one message. Empty text gives
// nothing.
QStringList CortaMensagens(const QString &texto);
void SeparaMensagens(const QString &texto, const std::function<void(const QString &)> &trata);
