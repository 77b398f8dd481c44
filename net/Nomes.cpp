/*
 * Answers name and address questions through one replaceable TNomes. The free functions forward to
 * the instance set with DefineNomes, or else to a function-local static system instance. The
 * system version asks Qt's host lookup and network interfaces. The fixed version knows only its
 * own name and literal IPv4 text. ObtemInfo maps a numeric code to these lookups or to the
 * envelope field extractors.
 */
#include "net/Nomes.h"

#include "net/Mensagem.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace {
const TNomes *g_nomes = nullptr;
const TNomes &Sistema()
{
    static const TNomes sistema;
    return sistema;
}
} // namespace

QString TNomes::NomeDoComputador() const
{
    const QString nome = QHostInfo::localHostName();
    return nome.isEmpty() ? QStringLiteral("#") : nome;
}

QString TNomes::HostParaIP(const QString &nome) const
{
    // Literal IPv4 text is only normalised, never looked up. "#" is what NomeDoComputador gives
    // for an unknown name, so like the empty string it resolves to empty.
    if (EhIPv4(nome))
        return TextoIPv4(QHostAddress(nome));
    if (nome.isEmpty() || nome == u"#")
        return {};
    if (nome.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0) {
        for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                return a.toString();
        }
        return QStringLiteral("127.0.0.1");
    }
    // fromName blocks until resolution ends. Only IPv4 and IPv4-mapped results get through
    // TextoIPv4, and the first of them is returned.
    const QHostInfo info = QHostInfo::fromName(nome);
    for (const QHostAddress &a : info.addresses()) {
        const QString texto = TextoIPv4(a);
        if (!texto.isEmpty())
            return texto;
    }
    return {};
}

TNomesFixos::TNomesFixos(QString computador, QString ip, QString enderecoLocal)
    : computador_(std::move(computador))
    , ip_(std::move(ip))
    , local_(std::move(enderecoLocal))
{
}

QString TNomesFixos::HostParaIP(const QString &nome) const
{
    // The fixed name is tried first, case-insensitively. Any other name resolves only when it is
    // literal IPv4.
    if (nome.compare(computador_, Qt::CaseInsensitive) == 0)
        return ip_;
    if (EhIPv4(nome))
        return TextoIPv4(QHostAddress(nome));
    return {};
}

const TNomes &Nomes() { return g_nomes ? *g_nomes : Sistema(); }
void DefineNomes(const TNomes *nomes) { g_nomes = nomes; }

QString NomeDoComputador() { return Nomes().NomeDoComputador(); }
QString HostParaIP(const QString &nome) { return Nomes().HostParaIP(nome); }

QString ObtemInfo(int tipo, const QString &texto)
{
    switch (tipo) {
    case 0: return HostParaIP(texto);
    case 1: return ExtraiEndereco(texto);
    case 2: return ExtraiRemetente(texto);
    case 3: return NomeDoComputador();
    case 5: return QSysInfo::prettyProductName();
    case 6: return ExtraiComando(texto);
    default: return {};
    }
}

QString NomeDoUsuario()
{
    // Falls back to USER when there is no passwd entry or its name is empty. The result can still
    // be empty.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString TextoIPv4(const QHostAddress &endereco)
{
    bool ok = false;
    const quint32 v4 = endereco.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : QString();
}

bool EhIPv4(const QString &texto)
{
    const QStringList partes = texto.split(u'.');
    if (partes.size() != 4)
        return false;
    for (const QString &p : partes) {
        if (p.isEmpty() || p.size() > 3)
            return false;
        for (const QChar c : p)
            if (!c.isDigit() || c.unicode() > '9')
                return false;
        if (p.toInt() > 255)
            return false;
    }
    return true;
}
