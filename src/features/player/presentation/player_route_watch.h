#pragma once

#include "core/state/container.h"

#include <QObject>

namespace kelv {

// Tells once that the player's route was popped, however it went, and pops it to leave.
class PlayerRouteWatch : public QObject {
  Q_OBJECT

 public:
  // Counts the player's routes on the stack now: fewer later is a pop.
  explicit PlayerRouteWatch(state::Container& container, QObject* parent = nullptr);

  [[nodiscard]] bool popped() const noexcept { return popped_; }
  // Pops the player's route while it is on top, never the page below it.
  void leave();
  // The page goes, maybe before the router has told of the pop: looks once
  // more and stops watching.
  void finish();

 signals:
  void routePopped();

 private:
  void check();
  [[nodiscard]] int playerRouteCount() const;

  state::Container& container_;
  QMetaObject::Connection routerConnection_;
  int routeCount_ = 0;
  bool popped_ = false;
};

}  // namespace kelv
