#pragma once

#include "features/multiscreen/application/multi_screen_controller.h"
#include "multiscreen/multi_screen_world.h"
#include "support/screen_window.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <string>

namespace kelv::test {

// Every channel of the world plays `url`.
inline void streamEveryChannelFrom(MultiScreenWorld& world, const std::string& url) {
  world.database.seed([&url](SQLite::Database& db) {
    SQLite::Statement update(db, "UPDATE channels SET stream_url = ?");
    update.bind(1, url);
    update.exec();
  });
}

// As a viewer fills a tile: clicks the empty tile, then the channel's row in
// the picker, and waits until the tile has the channel.
inline void pickChannel(ScreenWindow& page, MultiScreenWorld& world, int tile, const std::string& id) {
  ASSERT_TRUE(page.click(QStringLiteral("tile-%1").arg(tile)));
  auto* picker = page.find(QStringLiteral("channelPicker"));
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(waitFor([&] { return picker->property("opened").toBool(); }));
  const QString row = QStringLiteral("picker-") + QString::fromStdString(id);
  ASSERT_TRUE(waitFor([&] { return page.find<QQuickItem>(row) != nullptr; }));
  ASSERT_TRUE(page.click(row));
  ASSERT_TRUE(waitFor([&] { return !picker->property("visible").toBool(); }));
  ASSERT_TRUE(waitFor([&] {
    return world.container->read(multiScreenControllerProvider).session.slot(tile).channelId == id;
  }));
}

}  // namespace kelv::test
