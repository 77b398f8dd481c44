/*
 * TTabuleiroGravado stands in for the client's board view. Its calls are stored in public fields
 * (Redesenha aside), counters count the calls that carry no value, and Faces and Chat keep every
 * value in arrival order. TControleGravado stands in for the controller: each CriaTabuleiro
 * replaces the recorded board it owns, and TerminaJogo forwards to the client set in Cliente
 * before dropping that board. IntervalosCurtos shortens the client's timers so a whole match fits
 * in a test.
 */
#pragma once

// A board and a controller that keep what the client tells them, so the
// tests read the screen as the player would see it.

#include "client/TCliente.h"
#include "client/TControleCliente.h"
#include "client/TVisaoCliente.h"

#include <QList>
#include <QStringList>

#include <memory>

struct TTabuleiroGravado final : TVisaoCliente
{
    bool MapaRecebido = false;
    // −1 until PosicionaPeoes is called.
    int PeoesN = -1;
    QStringList PeoesPosicoes;
    QPair<int, int> Centro{0, 0};
    int CentrosMapaInteiro = 0;
    bool ZoomMinimo = false;
    int Renovacoes = 0;
    QString NomeJogador, Tempo, Bonus, Tutor, DicaTutor, Expressao, Resposta, Sinal;
    // Colour fields start at the client's own constants, so a test can see whether the client
    // changed them.
    TCor CorBonus = 0, CorTutor = TCliente::kCorPainel, CorExpressao = TCliente::kCorControle,
         CorDado = TCliente::kCorPainel, CorChat = TCliente::kCorControle;
    bool Teclado = false, Responder = false, Entrada = true, Dado = false;
    QList<int> Faces;
    std::array<bool, 4> Setas{}; // Cima, Baixo, Esquerda, Direita
    QStringList Jogadores;
    QStringList Chat;
    QString Perdida;
    // Names the last field focused, "resposta" or "chat"; empty until one is.
    QString Foco;

    void MapaCarregado(const TMapa &) override { MapaRecebido = true; }
    void PosicionaPeoes(int n, const QStringList &p, const QStringList &) override
    {
        PeoesN = n;
        PeoesPosicoes = p;
    }
    void CentraNaCelula(int c, int r) override { Centro = {c, r}; }
    void CentraMapaInteiro() override { ++CentrosMapaInteiro; }
    // Answers with whatever the test put in ZoomMinimo, so a test can steer which branch the
    // client takes.
    bool ZoomNoMinimo() const override { return ZoomMinimo; }
    void RenovaVistaParcial() override { ++Renovacoes; }
    void DefineNomeJogador(const QString &t) override { NomeJogador = t; }
    void DefineTempo(const QString &t) override { Tempo = t; }
    void DefineBonus(const QString &t, TCor c) override { Bonus = t; CorBonus = c; }
    void DefineTutor(const QString &t) override { Tutor = t; }
    void DefineDicaTutor(const QString &t) override { DicaTutor = t; }
    void DefineCorTutor(TCor c) override { CorTutor = c; }
    void Redesenha() override {}
    void DefineExpressao(const QString &t) override { Expressao = t; }
    void DefineCorExpressao(TCor c) override { CorExpressao = c; }
    void HabilitaTeclado(bool h) override { Teclado = h; }
    void DefineResposta(const QString &t) override { Resposta = t; }
    void DefineLegendaSinal(const QString &t) override { Sinal = t; }
    void HabilitaResponder(bool h) override { Responder = h; }
    void FocaResposta() override { Foco = QStringLiteral("resposta"); }
    void FocaChat() override { Foco = QStringLiteral("chat"); }
    void AceitaEntrada(bool a) override { Entrada = a; }
    void DefineFaceDado(int f) override { Faces << f; }
    void HabilitaDado(bool h) override { Dado = h; }
    void DefineCorDado(TCor c) override { CorDado = c; }
    void HabilitaSetas(bool c, bool b, bool e, bool d) override { Setas = {c, b, e, d}; }
    void DefineJogadores(const QStringList &n, const QStringList &) override { Jogadores = n; }
    void AcrescentaChat(const QStringList &l) override { Chat << l; }
    void DefineCorChat(TCor c) override { CorChat = c; }
    void ConexaoPerdida(const QString &t) override { Perdida = t; }
};

struct TControleGravado final : TControleCliente
{
    // Must be set for TerminaJogo to reach the client.
    TCliente *Cliente = nullptr;
    std::unique_ptr<TTabuleiroGravado> Tabuleiro;
    int Tabuleiros = 0;
    bool TabuleiroVisivel = false;
    QString Notice; // the open full-screen notice, empty when none
    int NoticeBotoes = -1;
    int Menus = 0;
    int Terminos = 0;
    int Tela = 7;
    QStringList Avisos;

    TVisaoCliente *CriaTabuleiro() override
    {
        // The previous board, if any, is destroyed here. The pointer returned stays valid only
        // until the next call or TerminaJogo.
        Tabuleiro = std::make_unique<TTabuleiroGravado>();
        ++Tabuleiros;
        TabuleiroVisivel = false;
        return Tabuleiro.get();
    }
    void MostraTabuleiro() override { TabuleiroVisivel = true; }
    void MostraMensagem(const QString &texto, int botoes, bool mostra, const QStringList &) override
    {
        // Hiding a message clears both fields, so an empty Notice means no notice is open.
        Notice = mostra ? texto : QString();
        NoticeBotoes = mostra ? botoes : -1;
    }
    void MostraMenu() override
    {
        ++Menus;
        TabuleiroVisivel = false;
    }
    void TerminaJogo() override
    {
        ++Terminos;
        // The client ends its game before the board is dropped, while the pointer it was given is
        // still valid.
        if (Cliente)
            Cliente->TerminaJogo();
        Tabuleiro.reset();
    }
    void DefineTela(uint8_t t) override { Tela = t; }
    void MostraAviso(const QString &texto) override { Avisos << texto; }
};

// Short timers: the die rolls 6 faces in 60 ms, the pause lasts 80 ms.
inline TCliente::Intervalos IntervalosCurtos()
{
    TCliente::Intervalos i;
    i.PausaMs = 80;
    i.DadoFaceMs = 10;
    i.DadoTotalMs = 60;
    i.PiscaMs = 5;
    i.RelogioMs = 20;
    return i;
}
