// Qt Quick Test runner for the app's screens; the QML test cases live next to this file. QML
// reaches the preferences controllers and their stores through the QovaraTest.Fixture singleton.
#include "app/theme/qvo_theme_controller.h"
#include "platform/memory_preferences_store.h"
#include "support/run_task.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

#include <memory>
#include <vector>

namespace {

class Fixture : public QObject {
    Q_OBJECT

public:
    // A loaded preferences controller over a new in-memory store that holds `stored` (key to
    // value) beforehand.
    Q_INVOKABLE qvo::QvoThemeController *controller(const QVariantMap &stored = {})
    {
        auto &store = m_stores.emplace_back(std::make_unique<qvo::MemoryPreferencesStore>());
        for (auto it = stored.begin(); it != stored.end(); ++it)
            store->setValue(it.key(), it.value());
        auto *controller = new qvo::QvoThemeController(*store, this);
        qvo::test::run(controller->load());
        return controller;
    }

    // What the store of the latest controller holds under `key`; undefined when absent.
    Q_INVOKABLE QVariant stored(const QString &key) const
    {
        return m_stores.empty() ? QVariant() : m_stores.back()->value(key);
    }

private:
    std::vector<std::unique_ptr<qvo::MemoryPreferencesStore>> m_stores;
};

class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        static bool registered = false;
        if (!registered) {
            qmlRegisterSingletonInstance("QovaraTest", 1, 0, "Fixture", &m_fixture);
            registered = true;
        }
    }

private:
    Fixture m_fixture;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(qml, Setup)
#include "tst_qml.moc"
