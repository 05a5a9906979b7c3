/*
 * Keeps the display state of the connect screen's sections and passes their button presses to
 * functions given at construction. Values come in through the setters, which leave storing and
 * notifying to assignAndNotify; actions go out through the stored functions, which are called
 * unchecked, so each needs a real target.
 */
#include "app/controller/connect_screen_sections.h"

#include "app/widgets/assign_and_notify.h"

namespace qvo {

ConnectManualForm::ConnectManualForm(QString port, std::function<void()> submit,
                                     QObject *parent)
    : QObject(parent), m_submit(std::move(submit)), m_port(std::move(port))
{
}

void ConnectManualForm::setShown(bool shown)
{
    assignAndNotify(this, m_shown, shown, &ConnectManualForm::shownChanged);
}

void ConnectManualForm::setAddress(const QString &address)
{
    assignAndNotify(this, m_address, address, &ConnectManualForm::addressChanged);
}

void ConnectManualForm::setPort(const QString &port)
{
    assignAndNotify(this, m_port, port, &ConnectManualForm::portChanged);
}

void ConnectManualForm::setPin(const QString &pin)
{
    assignAndNotify(this, m_pin, pin, &ConnectManualForm::pinChanged);
}

void ConnectManualForm::setConnecting(bool connecting)
{
    assignAndNotify(this, m_connecting, connecting, &ConnectManualForm::connectingChanged);
}

void ConnectManualForm::toggle()
{
    setShown(!m_shown);
}

void ConnectManualForm::connectToHost()
{
    // The call carries no values, so its receiver has to read the fields from this form; the port
    // is still unparsed text there.
    m_submit();
}

ConnectLanScan::ConnectLanScan(std::function<void()> scan, std::function<void(int)> select,
                               QObject *parent)
    : QObject(parent), m_scan(std::move(scan)), m_select(std::move(select)), m_hosts(this)
{
}

void ConnectLanScan::setScanning(bool scanning)
{
    assignAndNotify(this, m_scanning, scanning, &ConnectLanScan::scanningChanged);
}

void ConnectLanScan::scan()
{
    m_scan();
}

void ConnectLanScan::selectHost(int row)
{
    // The row goes on without a range check, so the receiver has to handle one that is not in the
    // list.
    m_select(row);
}

// The message is asked for on every read and nothing in this class emits messageChanged, so the
// owner must emit it when the answer changes.
ConnectCamera::ConnectCamera(std::function<QString()> message,
                             std::function<void(QVideoSink *)> setPreviewSink, QObject *parent)
    : QObject(parent), m_message(std::move(message)), m_setPreviewSink(std::move(setPreviewSink))
{
}

void ConnectCamera::setConnecting(bool connecting)
{
    assignAndNotify(this, m_connecting, connecting, &ConnectCamera::connectingChanged);
}

void ConnectCamera::setQrLocked(bool locked)
{
    assignAndNotify(this, m_qrLocked, locked, &ConnectCamera::qrLockedChanged);
}

void ConnectCamera::setPreviewSink(QVideoSink *sink)
{
    m_setPreviewSink(sink);
}

} // namespace qvo
