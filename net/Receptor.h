#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// Turns the reads of one connection into messages.
//
// The envelope has no end marker, so a message the network splits over two
// reads cannot be told apart from a short one in general. What is surely
// incomplete is kept and completed by the next read: a header ("#", command,
// "#[", address, "]<", sender, ">") not yet closed, a header with no body yet
// (a built message always has one), a "MAPA" with fewer lines than its
// second line announces (height + 10), and a "NIVEL" or "DADOS" with fewer
// than their fixed 9 or 32 lines. Everything else is cut and handed on
// at once, exactly as a single read. A kept tail is bounded in size and age;
// past either bound it is handed on as it is.
class TReceptor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TReceptor)
public:
    using Tratador = std::function<void(const QString &mensagem)>;

    static constexpr qsizetype kLimitePendente = 64 * 1024;
    static constexpr int kPrazoPendenteMs = 2000;

    explicit TReceptor(Tratador trata, QObject *parent = nullptr);

    // Handles one read. Safe to re-enter from inside the handler (a nested
    // event loop): the new bytes join the queue of the call already running.
    void Recebe(const QByteArray &bytes);

    // Hands on whatever tail is kept (when the connection closes, say).
    void Esvazia();

    qsizetype Pendente() const { return pendente_.size() + novo_.size(); }
    void DefinePrazoMs(int ms) { prazo_.setInterval(ms); }
    void DefineTratador(Tratador trata) { trata_ = std::move(trata); }

    // True when the text (one cut message) is surely not all there yet.
    static bool Incompleta(const QString &mensagem);

private:
    void Processa();

    Tratador trata_;
    QString pendente_; // kept tail, waiting for the rest
    QString novo_;     // arrived, not yet cut
    bool processando_ = false;
    bool esvaziar_ = false; // the next cut keeps nothing
    QTimer prazo_;
};
