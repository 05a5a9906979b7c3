/*
 * Shows the known layouts as cards and carries out the steps on them. Row numbers from QML go
 * through layoutAt, which copies the layout out, so a step keeps its data when the cards are
 * rebuilt under it. Duplicating and removing run through changeStored, which loads, edits, saves
 * and then reloads; an import lets the store do the writing and reloads afterwards. A row number
 * is therefore good only until the next reload. Outcomes go out through the message signal, while
 * a failed read of the stored layouts stays in storeError.
 */
#include "app/gallery/layout_gallery_model.h"

#include "app/theme/qvo_theme_controller.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace qvo {

namespace {

Q_LOGGING_CATEGORY(lcGallery, "qvo.gallery")

LayoutStore::Clock clockOf(const LayoutGalleryModel::Services &services)
{
    return services.clock ? services.clock : LayoutStore::Clock(&QDateTime::currentMSecsSinceEpoch);
}

} // namespace

// The preferences pointer must not be null, since the store is built from what it points to.
// m_services is declared before m_store, so it is already filled when the store and its clock are
// made. The link's callback holds themeController by reference, so the controller has to outlive
// the link.
LayoutGalleryModel::LayoutGalleryModel(ControllerClient *client, const QString &hostName,
                                       QvoThemeController &themeController, Services services,
                                       QObject *parent)
    : QObject(parent), m_client(client), m_hostName(hostName), m_services(std::move(services)),
      m_store(*m_services.preferences, clockOf(m_services)),
      m_link([&themeController] { return themeController.autoReconnect(); })
{
    // The client comes connected from the connect screen.
    m_link.watch(client, QvoConnectionState::connected);
    reload();
}

LayoutGalleryModel::~LayoutGalleryModel()
{
    // The screen may have called leave() already, so dispose() has to accept a second call.
    leave();
}

QString LayoutGalleryModel::title() const
{
    return tr("Connected to %1").arg(m_hostName);
}

std::optional<ControllerLayout> LayoutGalleryModel::layoutAt(int row) const
{
    if (row < 0 || row >= m_cards.rows().size())
        return std::nullopt;
    return m_cards.rows().at(row).layout;
}

// For 1000 pixels, 1012 / 292 is about 3.47, which gives four columns of 241 each; at 864 the
// quotient is exactly 3 and the cards get the full 280.
int LayoutGalleryModel::columnsFor(double width)
{
    // Enough columns that (width - (n - 1) · spacing) / n stays within the widest card.
    const double columns =
        std::ceil((width + kGalleryCardSpacing) / (kGalleryCardMaxWidth + kGalleryCardSpacing));
    return std::max(1, int(columns));
}

void LayoutGalleryModel::reload()
{
    LayoutCatalog catalog = m_store.loadAll();
    QList<LayoutCard> cards;
    cards.reserve(catalog.layouts.size());
    for (ControllerLayout &layout : catalog.layouts)
        cards.append({std::move(layout)});
    m_cards.setRows(std::move(cards));
    // Set after a good read too, so an earlier error disappears once the stored layouts can be
    // read again.
    setStoreError(catalog.customLayoutsError
                      ? tr("Your saved layouts could not be read: ") + *catalog.customLayoutsError
                      : QString());
}

void LayoutGalleryModel::leave()
{
    m_link.dispose();
}

void LayoutGalleryModel::showMenu(int row)
{
    const std::optional<ControllerLayout> layout = layoutAt(row);
    // A row out of range empties the menu instead of leaving the previous card's entries in it.
    m_menu.setRows(layout ? CardMenuModel::entriesFor(*layout) : QList<CardMenuEntry>());
}

QString LayoutGalleryModel::layoutJson(int row) const
{
    const std::optional<ControllerLayout> layout = layoutAt(row);
    return layout ? toQString(layout->toJson().dump()) : QString();
}

bool LayoutGalleryModel::isPreset(int row) const
{
    const std::optional<ControllerLayout> layout = layoutAt(row);
    return layout && layout->isPreset;
}

QString LayoutGalleryModel::newLayoutJson()
{
    QList<ControllerLayout> stored;
    try {
        stored = m_store.loadCustom();
    } catch (const FormatError &) {
        // Nothing can be stored next to a damaged entry anyway; the clock alone gives the id.
    }
    const ControllerLayout layout{.id = m_store.newCustomId(stored),
                                  .name = tr("New layout"),
                                  .category = QStringLiteral("Custom")};
    return toQString(layout.toJson().dump());
}

int LayoutGalleryModel::duplicate(int row)
{
    const std::optional<ControllerLayout> source = layoutAt(row);
    if (!source)
        return -1;
    QString copyId;
    // The id is made inside the change, where the freshly read list is at hand, and copyId carries
    // it out for the search below.
    const bool stored = changeStored([&](QList<ControllerLayout> &layouts) {
        ControllerLayout copy =
            source->copyWith(m_store.newCustomId(layouts), source->name + QStringLiteral(" copy"));
        // A copy of a preset belongs to the user; with the flag still set it could not be removed
        // or exported.
        copy.isPreset = false;
        copyId = copy.id;
        layouts.append(std::move(copy));
        return true;
    });
    if (!stored)
        return -1;
    const QList<LayoutCard> &cards = m_cards.rows();
    // changeStored has rebuilt the cards, so the row is looked up by id. The search starts at the
    // end because the copy was appended last.
    for (qsizetype i = cards.size() - 1; i >= 0; --i) {
        if (cards[i].layout.id == copyId)
            return int(i);
    }
    return -1;
}

void LayoutGalleryModel::remove(int row)
{
    const std::optional<ControllerLayout> target = layoutAt(row);
    if (!target || target->isPreset)
        return;
    const Json shown = target->toJson();
    changeStored([&](QList<ControllerLayout> &layouts) {
        // The stored layout that the card shows; one changed meanwhile elsewhere is kept.
        const auto found =
            std::find_if(layouts.begin(), layouts.end(),
                         [&](const ControllerLayout &l) { return l.toJson() == shown; });
        // Nothing is saved then, but changeStored still reloads, so the cards catch up with the
        // store.
        if (found == layouts.end())
            return false;
        layouts.erase(found);
        return true;
    });
}

QString LayoutGalleryModel::removeQuestion(int row) const
{
    const std::optional<ControllerLayout> layout = layoutAt(row);
    return layout && !layout->isPreset ? tr("Delete “%1”?").arg(layout->name) : QString();
}

void LayoutGalleryModel::exportToClipboard(int row)
{
    const std::optional<ControllerLayout> layout = layoutAt(row);
    if (!layout || layout->isPreset)
        return;
    const QString text = LayoutStore::exportLayout(*layout);
    if (m_services.copyText)
        m_services.copyText(text);
    else
        QGuiApplication::clipboard()->setText(text);
    Q_EMIT message(tr("Layout JSON copied to clipboard"));
}

void LayoutGalleryModel::exportToFile(int row, const QUrl &file)
{
    const std::optional<ControllerLayout> layout = layoutAt(row);
    if (!layout || layout->isPreset || !file.isLocalFile())
        return;
    // Written aside and renamed over the target, so a failed write leaves the old file whole.
    QSaveFile out(file.toLocalFile());
    // The checks stop at the first step that fails. Only commit() puts the new content in place,
    // so success may be reported only after it returns true.
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(LayoutStore::exportLayout(*layout).toUtf8()) < 0 || !out.commit()) {
        Q_EMIT message(tr("Could not save: %1").arg(out.errorString()));
        return;
    }
    Q_EMIT message(tr("Layout JSON saved to %1").arg(QFileInfo(out.fileName()).fileName()));
}

// The store's answer has three forms: an exception means it could not be read or written, an empty
// result means the text was rejected, perhaps with a reason in `why`, and a layout means it was
// stored.
bool LayoutGalleryModel::importText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    std::optional<ControllerLayout> imported;
    QString why;
    try {
        imported = m_store.importAndSave(trimmed, &why);
    } catch (const FormatError &error) {
        reportSaveFailure(error);
        return false;
    } catch (const PreferencesError &error) {
        reportSaveFailure(error);
        return false;
    }
    if (!imported) {
        Q_EMIT message(why.isEmpty() ? tr("Invalid layout JSON")
                                     : tr("Invalid layout JSON: %1").arg(why));
        return false;
    }
    Q_EMIT message(tr("Imported \"%1\"").arg(imported->name));
    reload();
    return true;
}

void LayoutGalleryModel::importFromClipboard()
{
    importText(m_services.clipboardText ? m_services.clipboardText()
                                        : QGuiApplication::clipboard()->text());
}

void LayoutGalleryModel::importFromFile(const QUrl &file)
{
    QFile in(file.toLocalFile());
    if (!file.isLocalFile() || !in.open(QIODevice::ReadOnly)) {
        Q_EMIT message(tr("Could not open %1: %2").arg(file.fileName(), in.errorString()));
        return;
    }
    // Checked before reading, so an oversized file is not loaded into memory; a file of exactly 1
    // MiB is still accepted.
    if (in.size() > kMaxLayoutFileBytes) {
        Q_EMIT message(tr("Invalid layout JSON"));
        return;
    }
    const QString text = QString::fromUtf8(in.readAll());
    // importText stays silent on blank text, but a chosen file should get an answer, so the blank
    // case is reported here.
    if (text.trimmed().isEmpty())
        Q_EMIT message(tr("Invalid layout JSON"));
    else
        importText(text);
}

// A FormatError from loadCustom leaves before `change` runs, so a damaged entry is not written
// over. True means that no error occurred, not that something was saved, because `change` may have
// declined.
bool LayoutGalleryModel::changeStored(const std::function<bool(QList<ControllerLayout> &)> &change)
{
    try {
        QList<ControllerLayout> layouts = m_store.loadCustom();
        if (change(layouts))
            m_store.saveCustom(layouts);
    } catch (const FormatError &error) {
        reportSaveFailure(error);
        return false;
    } catch (const PreferencesError &error) {
        reportSaveFailure(error);
        return false;
    }
    reload();
    return true;
}

void LayoutGalleryModel::reportSaveFailure(const std::exception &error)
{
    // FormatError: the stored entry is damaged and is left as it is; PreferencesError: the
    // store refused the write. Either way nothing stored was changed.
    qCWarning(lcGallery) << "Layouts not stored:" << error.what();
    Q_EMIT message(tr("Could not save: %1").arg(QString::fromUtf8(error.what())));
}

// Each reload ends here, and the comparison keeps storeErrorChanged for real changes.
void LayoutGalleryModel::setStoreError(const QString &error)
{
    if (error == m_storeError)
        return;
    m_storeError = error;
    Q_EMIT storeErrorChanged();
}

} // namespace qvo
