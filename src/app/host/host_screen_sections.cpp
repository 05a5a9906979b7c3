/*
 * Keeps the last values the model passed in and turns them into the texts the page reads. Values
 * arrive through the show functions, which store them and signal the change; sentences such as the
 * TLS note or the controller heading are put together only when read. Button presses go out
 * through the std::function given to the constructor, so the sections know nothing of the manager.
 * The callbacks are called without a check and must therefore not be empty.
 */
#include "app/host/host_screen_sections.h"

#include "app/widgets/assign_and_notify.h"

namespace qvo {

HostPairingSection::HostPairingSection(QString transportLabel, QString hint,
                                       std::function<void()> newPin, QObject *parent)
    : QObject(parent), m_transportLabel(std::move(transportLabel)), m_hint(std::move(hint)),
      m_newPin(std::move(newPin))
{
}

// Values are compared one by one, not as a whole struct, so that each has its own signal.
// networkOnlineChanged serves networkText as well, since that text depends on nothing else.
void HostPairingSection::show(Values now)
{
    using S = HostPairingSection;
    assignAndNotify(this, m_values.hostName, std::move(now.hostName), &S::hostNameChanged);
    assignAndNotify(this, m_values.pin, std::move(now.pin), &S::pinChanged);
    assignAndNotify(this, m_values.listeningText, std::move(now.listeningText),
                    &S::listeningTextChanged);
    assignAndNotify(this, m_values.networkOnline, now.networkOnline, &S::networkOnlineChanged);
    assignAndNotify(this, m_values.preferredKindLabel, std::move(now.preferredKindLabel),
                    &S::preferredKindLabelChanged);
    assignAndNotify(this, m_values.qrData, std::move(now.qrData), &S::qrDataChanged);
    assignAndNotify(this, m_values.webQrData, std::move(now.webQrData), &S::webQrDataChanged);
    assignAndNotify(this, m_values.tlsProblem, std::move(now.tlsProblem), &S::tlsNoteChanged);
}

QString HostPairingSection::networkText() const
{
    return m_values.networkOnline ? tr("Network online") : tr("No network");
}

QString HostPairingSection::webQrCaption() const
{
    return tr("Scan with your phone's camera");
}

// The stored value is the bare reason; the sentence around it is added on reading, so an empty
// reason gives no note at all.
QString HostPairingSection::tlsNote() const
{
    if (m_values.tlsProblem.isEmpty())
        return QString();
    return tr("Encrypted links are off, so controllers connect unencrypted: %1")
        .arg(m_values.tlsProblem);
}

void HostPairingSection::regeneratePin()
{
    m_newPin();
}

HostManualSection::HostManualSection(std::function<void()> copyLink, QObject *parent)
    : QObject(parent), m_copyLink(std::move(copyLink)), m_endpoints(this)
{
}

void HostManualSection::showCopyLink(bool available)
{
    assignAndNotify(this, m_canCopyLink, available, &HostManualSection::canCopyLinkChanged);
}

QString HostManualSection::buttonText() const
{
    return m_shown ? tr("Hide manual connection details") : tr("Can't scan? Show manual details");
}

// This state belongs to the section alone: the model is not told, and the details stay open or
// closed when the host is stopped and started again.
void HostManualSection::toggle()
{
    m_shown = !m_shown;
    Q_EMIT shownChanged();
}

void HostManualSection::copyPairingLink()
{
    m_copyLink();
}

HostReadinessSection::HostReadinessSection(std::function<void(int)> openSettings,
                                           QObject *parent)
    : QObject(parent), m_openSettings(std::move(openSettings)), m_items(this)
{
}

void HostReadinessSection::show(const HostCapabilities &capabilities)
{
    m_probed = true;
    // Only Blocked counts as not ready, so degraded input still reads "Input ready". The verdict
    // rests on the keyboard and mouse level alone; another blocked item shows in the list without
    // changing the chip.
    m_inputReady = capabilities.keyboardMouseLevel != HostCapabilityLevel::Blocked;
    m_items.setRows(capabilities.items);
    Q_EMIT changed();
}

// Reads "Setup required" before the first probe too, because m_inputReady starts false; isProbed()
// tells the two cases apart.
QString HostReadinessSection::chip() const
{
    return m_inputReady ? tr("Input ready") : tr("Setup required");
}

// The index is a row of m_items, which has the order of the probe's items, so the model can use it
// unchanged on its own copy.
void HostReadinessSection::openSettings(int index)
{
    m_openSettings(index);
}

HostPinGuessingSection::HostPinGuessingSection(std::function<void()> newPin, QObject *parent)
    : QObject(parent), m_newPin(std::move(newPin))
{
}

// An empty report takes the warning away. Both texts come from m_report, so one signal covers
// them.
void HostPinGuessingSection::show(std::optional<PinGuessingReport> report)
{
    assignAndNotify(this, m_report, std::move(report), &HostPinGuessingSection::changed);
}

QString HostPinGuessingSection::text() const
{
    return m_report ? tr("Someone on this network is guessing the PIN") : QString();
}

QString HostPinGuessingSection::detail() const
{
    if (!m_report)
        return QString();
    const QString wrong =
        m_report->wrong == 1 ? tr("1 wrong PIN") : tr("%1 wrong PINs").arg(m_report->wrong);
    // Both values go into one arg() call, which fills the places in a single pass: a "%1" inside
    // an address would stay as it is. With 3 wrong PINs from two addresses the text begins "3
    // wrong PINs from", then both addresses with a comma between.
    return tr("%1 from %2. New controllers are refused for a while.")
        .arg(wrong, m_report->addresses.join(QStringLiteral(", ")));
}

void HostPinGuessingSection::regeneratePin()
{
    m_newPin();
}

HostControllerListSection::HostControllerListSection(Actions actions, QObject *parent)
    : QObject(parent), m_actions(std::move(actions)), m_controllers(this)
{
}

void HostControllerListSection::disconnect(int slotNumber)
{
    // The badge counts from 1 and the host's slots from 0: player 1 is slot 0, player 4 is slot 3.
    m_actions.disconnect(slotNumber - 1);
}

void HostControllerListSection::disconnectEarlierPin()
{
    m_actions.disconnectEarlierPin();
}

// The count is stored apart from the rows, so when one controller replaces another the rows are
// set anew but the heading stays quiet.
void HostControllerListSection::show(const QList<ConnectedControllerInfo> &controllers,
                                     int earlierPin)
{
    m_controllers.setRows(controllers);
    assignAndNotify(this, m_count, int(controllers.size()), &HostControllerListSection::headingChanged);
    assignAndNotify(this, m_earlierPin, earlierPin, &HostControllerListSection::earlierPinChanged);
}

QString HostControllerListSection::earlierPinText() const
{
    if (m_earlierPin == 0)
        return {};
    return m_earlierPin == 1 ? tr("1 controller joined with an earlier PIN.")
                             : tr("%1 controllers joined with an earlier PIN.").arg(m_earlierPin);
}

QString HostControllerListSection::heading() const
{
    return tr("Connected controllers (%1)").arg(m_count);
}

} // namespace qvo
