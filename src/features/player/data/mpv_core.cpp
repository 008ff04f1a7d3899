#include "features/player/data/mpv_core.h"

#include "core/logging/app_logger.h"
#include "features/player/data/mpv_node.h"

#include <QThread>

#include <mpv/client.h>

#include <clocale>
#include <stdexcept>
#include <string_view>

namespace kelv {

namespace {

const QString kTag = QStringLiteral("player");

}  // namespace

std::shared_ptr<MpvCore> MpvCore::create(const mpv::EngineConfig& config) {
  // libmpv refuses to run unless numbers are formatted the C way.
  std::setlocale(LC_NUMERIC, "C");
  mpv_handle* handle = mpv_create();
  if (!handle) throw std::runtime_error("libmpv could not create a player");
  for (const auto& [name, value] : mpv::playerOptions(config)) {
    const int rc = mpv_set_option_string(handle, name.constData(), value.constData());
    // Options this libmpv version lacks are skipped, not fatal.
    if (rc < 0 && rc != MPV_ERROR_OPTION_NOT_FOUND) {
      AppLogger::instance().warning(
          kTag, QStringLiteral("mpv option %1 refused: %2")
                    .arg(QString::fromLatin1(name), QString::fromUtf8(mpv_error_string(rc))));
    }
  }
  if (const int rc = mpv_initialize(handle); rc < 0) {
    mpv_terminate_destroy(handle);
    throw std::runtime_error(std::string("libmpv could not start: ") + mpv_error_string(rc));
  }
  // Deleted on the UI thread even when a render thread drops the last owner.
  return std::shared_ptr<MpvCore>(new MpvCore(handle, config.outputSize), [](MpvCore* core) {
    if (QThread::currentThread() == core->thread()) {
      delete core;
    } else {
      core->deleteLater();
    }
  });
}

MpvCore::MpvCore(mpv_handle* handle, QSize outputSize) : handle_(handle), outputSize_(outputSize) {}

MpvCore::~MpvCore() { mpv_terminate_destroy(handle_); }

void MpvCore::setRenderAttached(bool attached) {
  attached_.store(attached);
  QMetaObject::invokeMethod(this, &MpvCore::reconcileVideoOutput, Qt::QueuedConnection);
}

void MpvCore::noteFrameRendered() {
  renderedFrames_.fetch_add(1);
  emit frameRendered();
}

void MpvCore::reconcileVideoOutput() {
  const bool attached = attached_.load();
  if (attached != applied_) {
    applied_ = attached;
    const char* vo = attached ? mpv::kVideoOutputAttached : mpv::kVideoOutputDetached;
    if (const int rc = mpv_set_property_string(handle_, "vo", vo); rc < 0) {
      AppLogger::instance().warning(
          kTag, QStringLiteral("video output switch failed: ") + QString::fromUtf8(mpv_error_string(rc)));
    }
  }
  ensureVideoSelected();
  if (!attached) emit renderDetached();
}

void MpvCore::ensureVideoSelected() {
  // A video output that failed while a view came and went makes libmpv drop
  // the video track; pick it up again.
  char* vid = mpv_get_property_string(handle_, "vid");
  const bool off = vid && std::string_view(vid) == "no";
  mpv_free(vid);
  if (!off) return;
  if (auto id = mpv::firstVideoTrackId(handle_)) {
    mpv_set_property_string(handle_, "vid", QByteArray::number(*id).constData());
  }
}

}  // namespace kelv
