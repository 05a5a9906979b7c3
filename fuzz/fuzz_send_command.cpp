// What `qovara send` reads: its arguments (the input's parts between NUL bytes) and, the same
// bytes taken as one line, a command from its standard input.
#include "cli/send_command.h"
#include "fuzz_support.h"
#include "protocol/input_event.h"

namespace {

using namespace qvo;

constexpr qint64 kNowMs = 1'700'000'000'000;

void checkOptions(const QStringList &args)
{
    QString error;
    const std::optional<SendCommandOptions> options = SendCommandOptions::parse(args, &error);
    fuzz::require(options.has_value() == error.isEmpty(), "a refusal of the arguments says why");
    if (!options)
        return;
    QStringList canonical{QStringLiteral("--host"), options->host,
                          QStringLiteral("--port"), QString::number(options->port),
                          QStringLiteral("--pin"),  options->pin};
    if (options->json)
        canonical << QStringLiteral("--json");
    const std::optional<SendCommandOptions> again = SendCommandOptions::parse(canonical, &error);
    fuzz::require(again && again->host == options->host && again->port == options->port &&
                      again->pin == options->pin && again->json == options->json,
                  "accepted arguments, written out again, give the same options");
}

void checkLine(const QString &line)
{
    fuzz::decodeOrReject([&] {
        const SendCommand command = parseSendCommand(line, kNowMs);
        const auto *input = std::get_if<SendInputCommand>(&command);
        if (!input)
            return;
        // What the line asks for must be something a host accepts, exactly as asked.
        const InputBatchMessage batch{input->events};
        const InputBatchMessage received = InputBatchMessage::fromPayload(
            QvoMessage::decodeUtf8(batch.toMessage(1).encodeUtf8()).payload, kNowMs);
        fuzz::require(received.events == input->events, "a sent command reaches the host as typed");
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    checkOptions(text.split(QChar(u'\0')));
    checkLine(text);
    return 0;
}
