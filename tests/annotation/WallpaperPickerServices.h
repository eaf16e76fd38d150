#pragma once

#include "annotation/AnnotationWallpaperStore.h"
#include "annotation/UnsplashBrowser.h"
#include "annotation/UnsplashClient.h"
#include "platform/UserDefaults.h"
#include "support/InMemoryKeychain.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace annotationtest {

// A wallpaper store and a photo search of their own, in a fresh folder of the sandbox.
struct WallpaperPickerServices {
  WallpaperPickerServices() {
    root = testsupport::sandboxHome() + QStringLiteral("/picker-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(root);
    defaults = std::make_unique<UserDefaults>(root + QStringLiteral("/defaults.json"));
    client = std::make_unique<UnsplashClient>(network, keychain, *defaults);
    browser = std::make_unique<UnsplashBrowser>(*client, root + QStringLiteral("/Wallpapers/Unsplash"));
  }
  // The photo search asks the test keychain for its key on a timer of its own; it answers while all is alive.
  ~WallpaperPickerServices() {
    QSignalSpy settled(browser.get(), &QObject::destroyed);
    (void)settled.wait(20);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
  QNetworkAccessManager network;
  testsupport::InMemoryKeychain keychain;
  std::unique_ptr<UserDefaults> defaults;
  std::unique_ptr<UnsplashClient> client;
  std::unique_ptr<UnsplashBrowser> browser;
  std::unique_ptr<AnnotationWallpaperStore> store;
};

}  // namespace annotationtest
