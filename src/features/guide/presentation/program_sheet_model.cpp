/*
 * Backs the programme sheet. show stores the channel and programme, works out once whether
 * catch-up is possible, and emits changed and requested so the page refreshes and opens the sheet.
 * The text getters read the stored programme and return empty strings before the first show.
 * watchLive and watchFromStart both go through play, which does nothing until setContainer has
 * supplied a container.
 */
#include "features/guide/presentation/program_sheet_model.h"

#include "core/async/detach.h"
#include "features/guide/domain/guide_geometry.h"
#include "features/guide/guide_log.h"
#include "features/player/application/player_session_controller.h"
#include "l10n/date_formats.h"
#include "routing/router_provider.h"

namespace kelv {

ProgramSheetModel::ProgramSheetModel(QObject* parent) : QObject(parent) {}

void ProgramSheetModel::show(const std::optional<Channel>& channel, const EpgProgram& program) {
  channel_ = channel;
  program_ = program;
  // Without a channel there is no catch-up, and the catch-up service is not asked.
  canCatchup_ = channel && catchup_.canCatchup(*channel, program);
  emit changed();
  emit requested();
}

QString ProgramSheetModel::title() const {
  return program_ ? QString::fromStdString(program_->title) : QString();
}

QString ProgramSheetModel::info() const {
  if (!program_) return {};
  const QString dot = QStringLiteral(" · ");
  // The times read left to right in every language: a left-to-right mark
  // after the weekday keeps a right-to-left weekday from reordering them.
  const QDateTime start = guide::localOf(program_->startUtc);
  QString info = DateFormats::format(start, u"EEE") + QChar(u' ') + QChar(0x200E) +
                 DateFormats::format(start, DateFormats::kTime) + QStringLiteral(" – ") +
                 DateFormats::format(guide::localOf(program_->endUtc), DateFormats::kTime);
  // The channel name goes in front only when the programme came with a channel.
  if (channel_) info = QString::fromStdString(channel_->name) + dot + info;
  if (program_->episodeLabel && !program_->episodeLabel->empty()) {
    info += dot + QString::fromStdString(*program_->episodeLabel);
  }
  return info;
}

QString ProgramSheetModel::description() const {
  return program_ ? QString::fromStdString(program_->description.value_or(std::string())) : QString();
}

void ProgramSheetModel::play(const Channel& channel, bool replay) {
  if (!container_) return;
  auto& session = container_->notifier(playerSessionProvider);
  // replay picks the session's replay path, used with a channel already carrying the catch-up URL.
  detach(replay ? session.playReplay(channel) : session.playChannel(channel), lcGuide());
  container_->read(routerProvider)->push(QStringLiteral("/player"));
}

void ProgramSheetModel::watchLive() {
  if (channel_) play(*channel_, false);
}

void ProgramSheetModel::watchFromStart() {
  if (!channel_ || !program_) return;
  const auto url = catchup_.buildUrl(*channel_, *program_);
  // Catch-up plays a copy of the channel on the built URL; when no URL can be built, nothing
  // happens.
  if (url) play(channel_->copyWith(*url), true);
}

}  // namespace kelv
