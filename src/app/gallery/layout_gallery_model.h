#pragma once

#include "app/gallery/gallery_list_models.h"
#include "controller/layout_store.h"
#include "controller/soft_reconnect.h"
#include "network/controller_client.h"
#include "platform/preferences_store.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace qvo {

class QvoThemeController;

// Cards are 168 high and at most 280 wide, 12 apart.
inline constexpr double kGalleryCardMaxWidth = 280;
inline constexpr double kGalleryCardSpacing = 12;
// A file larger than this is not a layout and is not read.
inline constexpr qint64 kMaxLayoutFileBytes = 1024 * 1024;

// The controller's home while connected: every layout the device knows as cards, presets first,
// and the steps on them: duplicate, delete, export to the clipboard or a file, import from
// pasted text or a file. Every change re-reads the stored layouts just before it writes, so a
// layout stored meanwhile by someone else is kept, and a store that cannot be read or written
// is reported and never overwritten. The model also keeps an eye on the borrowed client's link.
class LayoutGalleryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ScreenFactory")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(qvo::LayoutCardsModel *cards READ cards CONSTANT)
    Q_PROPERTY(qvo::CardMenuModel *menu READ menu CONSTANT)
    // Why the stored layouts could not be read; empty when they could. The presets stay usable.
    Q_PROPERTY(QString storeError READ storeError NOTIFY storeErrorChanged)
    Q_PROPERTY(qvo::SoftReconnect *link READ link CONSTANT)

public:
    struct Services {
        // Where the custom layouts are kept.
        PreferencesStore *preferences = nullptr;
        // Milliseconds since the Unix epoch, for new ids; empty: the wall clock.
        LayoutStore::Clock clock;
        // Empty: the system clipboard's plain text.
        std::function<void(const QString &)> copyText;
        std::function<QString()> clipboardText;
    };

    // `client` is borrowed from the connect screen, connected; `hostName` as the welcome gave it.
    LayoutGalleryModel(ControllerClient *client, const QString &hostName,
                       QvoThemeController &themeController, Services services,
                       QObject *parent = nullptr);
    ~LayoutGalleryModel() override;

    QString title() const;
    LayoutCardsModel *cards() { return &m_cards; }
    CardMenuModel *menu() { return &m_menu; }
    QString storeError() const { return m_storeError; }
    SoftReconnect *link() { return &m_link; }
    ControllerClient *client() const { return m_client; }
    // The layout of the card at `row`; none out of range.
    std::optional<ControllerLayout> layoutAt(int row) const;

    // Columns of the grid for an available width in pixels: as many as keep every card within
    // 280 wide, at least one.
    Q_INVOKABLE static int columnsFor(double width);

    // Reads the layouts afresh, as after the editor stored one.
    Q_INVOKABLE void reload();
    // The screen goes away: the link is no longer watched. The client stays connected.
    Q_INVOKABLE void leave();

    // Fills `menu` with the entries for the card at `row`.
    Q_INVOKABLE void showMenu(int row);
    // The layout at `row` as the editor takes it: compact layout JSON; empty out of range.
    Q_INVOKABLE QString layoutJson(int row) const;
    Q_INVOKABLE bool isPreset(int row) const;
    // A layout that is not stored yet: "New layout", category "Custom", no elements.
    Q_INVOKABLE QString newLayoutJson();

    // Stores a copy named "<name> copy" after the stored layouts; the copy's row, or -1 when it
    // could not be stored (the message tells why).
    Q_INVOKABLE int duplicate(int row);
    // Removes the user's own layout at `row`; presets are never removed.
    Q_INVOKABLE void remove(int row);
    // "Delete “<name>”?" for the user's own layout at `row`; empty for a preset.
    Q_INVOKABLE QString removeQuestion(int row) const;

    // The export text of the user's own layout at `row`, to the clipboard or a file.
    Q_INVOKABLE void exportToClipboard(int row);
    Q_INVOKABLE void exportToFile(int row, const QUrl &file);
    // Pasted or typed text; a blank text does nothing. True once the layout is stored; the
    // message tells the outcome either way.
    Q_INVOKABLE bool importText(const QString &text);
    Q_INVOKABLE void importFromClipboard();
    Q_INVOKABLE void importFromFile(const QUrl &file);

Q_SIGNALS:
    void storeErrorChanged();
    // A short message for the snack bar.
    void message(const QString &text);

private:
    // Re-reads the stored layouts, lets `change` edit them and stores them when it returns
    // true, then shows what is stored. A store that cannot be read or written is reported,
    // and the cards stay as they were; false then.
    bool changeStored(const std::function<bool(QList<ControllerLayout> &)> &change);
    void reportSaveFailure(const std::exception &error);
    void setStoreError(const QString &error);

    QPointer<ControllerClient> m_client;
    QString m_hostName;
    Services m_services;
    LayoutStore m_store;
    SoftReconnect m_link;
    LayoutCardsModel m_cards;
    CardMenuModel m_menu;
    QString m_storeError;
};

} // namespace qvo
