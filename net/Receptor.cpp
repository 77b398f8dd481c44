#include "net/Receptor.h"

#include "net/Cp1252.h"
#include "net/Mensagem.h"

#include <QPointer>

namespace {
constexpr int kMaiorAltura = 50;
}

TReceptor::TReceptor(Tratador trata, QObject *parent)
    : QObject(parent)
    , trata_(std::move(trata))
{
    prazo_.setSingleShot(true);
    prazo_.setInterval(kPrazoPendenteMs);
    connect(&prazo_, &QTimer::timeout, this, &TReceptor::Esvazia);
}

bool TReceptor::Incompleta(const QString &mensagem)
{
    const qsizetype n = mensagem.size();
    qsizetype i = mensagem.indexOf(u'#');
    if (i < 0)
        return false;
    // "#" command "#"
    const qsizetype fimComando = mensagem.indexOf(u'#', i + 1);
    if (fimComando < 0)
        return true;
    const QStringView comando = QStringView(mensagem).mid(i + 1, fimComando - i - 1);
    i = fimComando + 1;
    // "[" address "]" "<" sender ">"
    const char16_t fechos[2][2] = {{u'[', u']'}, {u'<', u'>'}};
    for (const auto &par : fechos) {
        if (i >= n)
            return true;
        if (mensagem[i] != par[0])
            return false; // malformed, not merely short: hand it on
        const qsizetype fecha = mensagem.indexOf(par[1], i + 1);
        if (fecha < 0)
            return true;
        i = fecha + 1;
    }
    if (i >= n)
        return true; // header closed, body not here yet
    // Messages of a fixed number of lines: the options and the die values.
    const int fixas = comando == u"NIVEL" ? 9 : comando == u"DADOS" ? 32 : 0;
    if (fixas > 0)
        return QStringView(mensagem).mid(i).count(kCR) < fixas - 1;
    if (comando != u"MAPA")
        return false;

    // The map's lines: width, height, ... ; height + 10 lines in all. Only a
    // height line that is already closed by CR can be trusted.
    const QStringView corpo = QStringView(mensagem).mid(i);
    const qsizetype crs = corpo.count(kCR);
    if (crs < 2)
        return true;
    const qsizetype cr1 = corpo.indexOf(kCR);
    const qsizetype cr2 = corpo.indexOf(kCR, cr1 + 1);
    bool ok = false;
    const int altura = corpo.mid(cr1 + 1, cr2 - cr1 - 1).toInt(&ok);
    if (!ok || altura < 1 || altura > kMaiorAltura)
        return false;
    return crs < altura + 9;
}

void TReceptor::Recebe(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    novo_ += DeCp1252(bytes);
    if (!processando_)
        Processa();
}

void TReceptor::Processa()
{
    QPointer<TReceptor> vivo(this);
    processando_ = true;
    while (!novo_.isEmpty()) {
        const bool tinhaPendente = !pendente_.isEmpty();
        QString texto = pendente_ + novo_;
        pendente_.clear();
        novo_.clear();

        QStringList partes = CortaMensagens(texto);
        if (!esvaziar_ && !partes.isEmpty() && partes.last().size() <= kLimitePendente
            && Incompleta(partes.last())) {
            pendente_ = partes.takeLast();
            // The age of a tail counts from its first byte, not from the
            // last read that extended it.
            if (!tinhaPendente || !partes.isEmpty())
                prazo_.start();
        }
        esvaziar_ = false;
        if (pendente_.isEmpty())
            prazo_.stop();
        for (const QString &mensagem : std::as_const(partes)) {
            trata_(mensagem);
            if (!vivo)
                return; // the connection went away inside the handler
        }
    }
    processando_ = false;
}

void TReceptor::Esvazia()
{
    prazo_.stop();
    if (pendente_.isEmpty())
        return;
    QString texto;
    texto.swap(pendente_);
    if (processando_) {
        // Joins the loop already running, which must hand it on.
        novo_.prepend(texto);
        esvaziar_ = true;
        return;
    }
    QPointer<TReceptor> vivo(this);
    processando_ = true;
    trata_(texto);
    if (!vivo)
        return;
    processando_ = false;
    if (!novo_.isEmpty())
        Processa();
}
