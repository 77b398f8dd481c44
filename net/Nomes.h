#pragma once

#include <QString>

// Computer names and addresses. The whole program asks through one TNomes,
// which tests replace so that one machine can play many computers
// (127.0.0.2, 127.0.0.3, ...) and never shows its own LAN address.
class TNomes
{
public:
    virtual ~TNomes() = default;
    // This computer's name; "#" when the system cannot tell.
    virtual QString NomeDoComputador() const;
    // A name as dotted IPv4 text; empty when it does not resolve. This
    // computer's own name gives its first non-loopback IPv4 address
    // (loopback only when it has none): on Linux the name itself usually
    // resolves to a loopback address that pupils cannot reach.
    virtual QString HostParaIP(const QString &nome) const;
    // The local address client connections bind to; empty lets the system
    // choose.
    virtual QString EnderecoLocal() const { return {}; }
};

// A computer with a fixed name and address, for tests and robots.
class TNomesFixos final : public TNomes
{
public:
    TNomesFixos(QString computador, QString ip, QString enderecoLocal = {});
    QString NomeDoComputador() const override { return computador_; }
    QString HostParaIP(const QString &nome) const override;
    QString EnderecoLocal() const override { return local_; }

private:
    QString computador_;
    QString ip_;
    QString local_;
};

// The TNomes in force; the system's unless replaced.
const TNomes &Nomes();
// Replaces it (nullptr restores the system's). The caller keeps ownership.
void DefineNomes(const TNomes *nomes);

QString NomeDoComputador();
QString HostParaIP(const QString &nome);
// 0 HostParaIP(texto), 1 address field, 2 sender field, 3 NomeDoComputador(),
// 5 the operating system, 6 command field; anything else empty.
QString ObtemInfo(int tipo, const QString &texto);
// The login name of the current user; empty when unknown.
QString NomeDoUsuario();
// Dotted IPv4 text of an address; an IPv4-mapped IPv6 address becomes plain
// IPv4. Empty for anything that is not IPv4.
class QHostAddress;
QString TextoIPv4(const QHostAddress &endereco);
// True for a dotted IPv4 text (four numbers 0..255).
bool EhIPv4(const QString &texto);
