/*
 * Reads and writes JPEG data through libjpeg, entirely in memory. CarregaJpeg reads the whole file
 * into a QByteArray and passes it to Decodifica, which decodes it to an RGB888 QImage. GravaJpeg
 * converts the image to RGB888, lets Codifica compress it into a buffer that libjpeg allocates,
 * writes that buffer out and frees it. Both helpers install ErroJpeg, so a fatal libjpeg error
 * jumps back to their setjmp point, which destroys the libjpeg object and copies out the library's
 * message.
 */
#include "map/cena/Jpeg.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace {

// libjpeg reports fatal errors through error_exit, which must not return:
// jump back to the caller with the library's message.
struct ErroJpeg
{
    // Must stay the first member: SaiComErro casts the jpeg_error_mgr pointer held by libjpeg back
    // to ErroJpeg.
    jpeg_error_mgr padrao;
    std::jmp_buf volta;
    char mensagem[JMSG_LENGTH_MAX];
};

void SaiComErro(j_common_ptr info)
{
    auto *erro = reinterpret_cast<ErroJpeg *>(info->err);
    (*info->err->format_message)(info, erro->mensagem);
    std::longjmp(erro->volta, 1);
}

// Warnings and trace messages are ignored in decoding, so only fatal errors stop it. The encoder
// keeps the default handler.
void Avisos(j_common_ptr, int) {}

// Bounds what a file can make us allocate.
constexpr unsigned LadoMaximo = 8192;

// The setjmp frames below hold only pointers to objects that live in the
// callers, so a jump back leaves no value in doubt.
bool Decodifica(const QByteArray *dados, QImage *saida, char *mensagem)
{
    jpeg_decompress_struct info{};
    ErroJpeg gestor{};
    info.err = jpeg_std_error(&gestor.padrao);
    gestor.padrao.error_exit = SaiComErro;
    gestor.padrao.emit_message = Avisos;
    // setjmp returns nonzero only when SaiComErro jumps back, at whatever stage libjpeg had
    // reached.
    if (setjmp(gestor.volta)) {
        jpeg_destroy_decompress(&info);
        std::snprintf(mensagem, JMSG_LENGTH_MAX, "%s", gestor.mensagem);
        return false;
    }
    jpeg_create_decompress(&info);
    // libjpeg reads straight from the caller's buffer, which stays alive for the whole call.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(dados->constData()),
                 static_cast<unsigned long>(dados->size()));
    jpeg_read_header(&info, TRUE);
    // Checked right after the header and before any pixel memory is allocated. A side of 0 or over
    // 8192 is refused.
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > LadoMaximo
        || info.image_height > LadoMaximo) {
        jpeg_destroy_decompress(&info);
        std::snprintf(mensagem, JMSG_LENGTH_MAX, "tamanho de imagem inválido");
        return false;
    }
    // RGB output gives three bytes per pixel, the RGB888 layout, so rows are decoded straight into
    // the image.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *saida = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                    QImage::Format_RGB888);
    // isNull catches a failed allocation. The component count guards the three-bytes-per-pixel row
    // layout.
    if (saida->isNull() || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        std::snprintf(mensagem, JMSG_LENGTH_MAX, "memória insuficiente");
        return false;
    }
    // One row per call, written into the QImage's own scan line. Only width × 3 bytes are written,
    // leaving any row padding alone.
    while (info.output_scanline < info.output_height) {
        JSAMPROW linha = saida->scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &linha, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

struct Destino
{
    unsigned char *memoria = nullptr;
    unsigned long tamanho = 0;
};

bool Codifica(const QImage *rgb, int qualidade, Destino *destino, char *mensagem)
{
    jpeg_compress_struct info{};
    ErroJpeg gestor{};
    info.err = jpeg_std_error(&gestor.padrao);
    gestor.padrao.error_exit = SaiComErro;
    if (setjmp(gestor.volta)) {
        jpeg_destroy_compress(&info);
        std::snprintf(mensagem, JMSG_LENGTH_MAX, "%s", gestor.mensagem);
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates and grows the buffer and stores its pointer and size in destino, which
    // GravaJpeg frees on every path.
    jpeg_mem_dest(&info, &destino->memoria, &destino->tamanho);
    info.image_width = static_cast<JDIMENSION>(rgb->width());
    info.image_height = static_cast<JDIMENSION>(rgb->height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE limits the quantization tables to baseline values.
    jpeg_set_quality(&info, qualidade, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The cast is only for the API's non-const row type; libjpeg only reads the rows.
        auto *linha = const_cast<JSAMPROW>(rgb->constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &linha, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

bool CarregaJpeg(const QString &arquivo, QImage &imagem, QString *erro)
{
    // Always returns false, and fills erro only when the caller gave one.
    auto falha = [&](const QString &motivo) {
        if (erro)
            *erro = QStringLiteral("Não foi possível carregar a imagem \"%1\": %2").arg(arquivo, motivo);
        return false;
    };
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("arquivo não encontrado ou sem permissão de leitura"));
    const QByteArray dados = f.readAll();
    // An empty file is refused before libjpeg sees it.
    if (dados.isEmpty())
        return falha(QStringLiteral("arquivo vazio"));
    QImage saida;
    char mensagem[JMSG_LENGTH_MAX] = {};
    if (!Decodifica(&dados, &saida, mensagem))
        return falha(QString::fromUtf8(mensagem));
    // Assigned only on success, so the caller's image is untouched on any failure.
    imagem = saida;
    return true;
}

bool GravaJpeg(const QImage &imagem, const QString &arquivo, int qualidade, QString *erro)
{
    // The conversion guarantees the three components per pixel that Codifica declares.
    const QImage rgb = imagem.convertToFormat(QImage::Format_RGB888);
    Destino destino;
    char mensagem[JMSG_LENGTH_MAX] = {};
    const bool codificou = Codifica(&rgb, qualidade, &destino, mensagem);
    bool ok = false;
    if (codificou) {
        QFile f(arquivo);
        // Succeeds only if the file opens and every encoded byte is written.
        ok = f.open(QIODevice::WriteOnly)
            && f.write(reinterpret_cast<const char *>(destino.memoria), static_cast<qint64>(destino.tamanho))
                == static_cast<qint64>(destino.tamanho);
        if (!ok && erro)
            *erro = QStringLiteral("Não foi possível gravar \"%1\"").arg(arquivo);
    } else if (erro) {
        *erro = QString::fromUtf8(mensagem);
    }
    // Runs on every path. free(nullptr) does nothing when no buffer was allocated.
    std::free(destino.memoria);
    return ok;
}
