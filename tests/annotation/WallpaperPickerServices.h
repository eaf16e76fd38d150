#pragma once

#include "annotation/AnnotationBackgroundPresetStore.h"
#include "annotation/AnnotationNetwork.h"
#include "annotation/AnnotationWallpaperStore.h"
#include "annotation/UnsplashBrowser.h"
#include "annotation/UnsplashClient.h"
#include "annotation/render/AnnotationProgressiveBlurPreviewWorker.h"
#include "annotation/render/AnnotationWallpaperPreviewCache.h"
#include "annotation/widgets/AnnotationEditorCollaborators.h"
#include "annotation/widgets/AnnotationEditorWindow.h"
#include "annotation/widgets/AnnotationSwatchStrip.h"
#include "desktop/AppActivationPolicy.h"
#include "platform/UserDefaults.h"
#include "support/FakeEditorShelfTuck.h"
#include "support/FakeAnnotationModelServices.h"
#include "support/FakeAnnotationWindowServices.h"
#include "support/InMemoryKeychain.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace annotationtest {

// A wallpaper store, a photo search, wallpaper previews, saved styles, a
// preview renderer and a colour chooser of their own, in a fresh folder of
// the sandbox, over settings of their own unless `shared` is given.
struct WallpaperPickerServices {
  explicit WallpaperPickerServices(UserDefaults *shared = nullptr) {
    root = testsupport::sandboxHome() + QStringLiteral("/picker-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(root);
    if (!shared) ownDefaults = std::make_unique<UserDefaults>(root + QStringLiteral("/defaults.json"));
    defaults = shared ? shared : ownDefaults.get();
    client = std::make_unique<UnsplashClient>(network, keychain, *defaults);
    browser = std::make_unique<UnsplashBrowser>(*client, root + QStringLiteral("/Wallpapers/Unsplash"));
  }
  // The photo search asks the test keychain for its key on a timer of its own; it answers while all is alive.
  ~WallpaperPickerServices() {
    QSignalSpy settled(browser.get(), &QObject::destroyed);
    (void)settled.wait(20);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // What a background picker works with; the store is made (empty) if none was.
  AnnotationBackgroundPickerCollaborators picker() {
    if (!store) makeStore();
    return {*store, *browser, previews, colorPanel};
  }
  // What an annotation window works with.
  AnnotationEditorCollaborators editor() {
    if (!store) makeStore();
    if (!presets) presets = std::make_unique<AnnotationBackgroundPresetStore>(*defaults);
    return {*store, *presets, *browser, previews, previewWorker, colorPanel, *defaults};
  }

  // A store over `packs`, loaded.
  AnnotationWallpaperStore &makeStore(QList<AnnotationWallpaperPack> packs = {}) {
    store = std::make_unique<AnnotationWallpaperStore>(*defaults, root + QStringLiteral("/Wallpapers"), std::move(packs),
                                                       &network);
    QSignalSpy reloaded(store.get(), &AnnotationWallpaperStore::reloadFinished);
    store->reload();
    EXPECT_TRUE(reloaded.wait(5000));
    return *store;
  }

  QString root;
  AnnotationNetwork network;
  testsupport::InMemoryKeychain keychain;
  std::unique_ptr<UserDefaults> ownDefaults;
  UserDefaults *defaults = nullptr;
  std::unique_ptr<UnsplashClient> client;
  std::unique_ptr<UnsplashBrowser> browser;
  std::unique_ptr<AnnotationWallpaperStore> store;
  std::unique_ptr<AnnotationBackgroundPresetStore> presets;
  AnnotationWallpaperPreviewCache previews;
  AnnotationProgressiveBlurPreviewWorker previewWorker;
  AnnotationColorPanelBridge colorPanel;
  // The editor models of the windows.
  testsupport::StandardAnnotationModelParts models;
  // What a window reaches of the shelf, the library and the file dialogs: no shelf, no library here.
  testsupport::FakeAnnotationShelf shelf;
  testsupport::FakeOpenEditors openEditors;
  testsupport::FakeAnnotationFileDialogs dialogs;
  testsupport::FakeEditorShelfTuck shelfTuck;
  AppActivationPolicy policy{shelfTuck};
};

}  // namespace annotationtest
