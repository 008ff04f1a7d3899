#pragma once

namespace kelv {

enum class AppLanguage {
  system,
  english,
  turkish,
  spanish,
  french,
  german,
  italian,
  portuguese,
  arabic,
  russian,
  chinese,
  japanese,
  korean,
};

}  // namespace kelv
