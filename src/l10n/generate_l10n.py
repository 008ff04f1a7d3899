#!/usr/bin/env python3
"""Validates the message catalogues and generates their C++ tables.

Reads catalog/<lang>.json for every language and catalog/params.json, checks
that every language has exactly English's keys, placeholders and the plural
forms its language needs, and writes AppLocalizations (typed accessors over
constant tables) plus the QML-facing L10nMessages into the output folder.
Any problem fails the build with one line per fault.
"""

import argparse
import json
import os
import re
import sys

# Lookup order of the catalogues.
LANGUAGES = ["ar", "de", "en", "es", "fr", "it", "ja", "ko", "pt", "ru", "tr", "zh"]

ONE_OTHER = ("oneOther", ["one", "other"])
PLURAL_SCHEMES = {
    "en": ONE_OTHER, "de": ONE_OTHER, "es": ONE_OTHER, "fr": ONE_OTHER,
    "it": ONE_OTHER, "pt": ONE_OTHER,
    "ru": ("russian", ["one", "few", "many", "other"]),
    "ar": ("arabic", ["zero", "one", "two", "few", "many", "other"]),
    "tr": ("single", None), "ja": ("single", None), "ko": ("single", None),
    "zh": ("single", None),
}
# Forms written for one exact count, which may leave the number out; Russian
# "one" also serves 21, 31, … and so always shows it.
FIXED_FORMS = {"oneOther": {"one"}, "russian": set(), "arabic": {"zero", "one", "two"}}
ALL_FORMS = ["zero", "one", "two", "few", "many", "other"]

PARAM_TYPES = {
    "int": ("int", "QString::number({})", "{}.toInt()"),
    "string": ("const QString&", "{}", "{}.toString()"),
    "any": ("const QVariant&", "{}.toString()", "{}"),
}

CPP_KEYWORDS = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break",
    "case", "catch", "char", "class", "compl", "concept", "const", "consteval", "constexpr",
    "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype",
    "default", "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export",
    "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int", "long",
    "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or",
    "or_eq", "private", "protected", "public", "register", "reinterpret_cast", "requires",
    "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
    "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid",
    "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while",
    "xor", "xor_eq",
    # Qt macros and JavaScript words that would break moc or QML.
    "signals", "slots", "emit", "foreach", "in", "function", "var", "let", "typeof",
    "instanceof", "import",
}

PLACEHOLDER = re.compile(r"\{(\d+)\}")
KEY_PATTERN = re.compile(r"[a-z][A-Za-z0-9]*\Z")


class CatalogError(Exception):
    pass


def load_json(path, errors):
    def no_duplicates(pairs):
        seen = {}
        for key, value in pairs:
            if key in seen:
                errors.append(f"{os.path.basename(path)}: key '{key}' appears twice")
            seen[key] = value
        return seen

    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f, object_pairs_hook=no_duplicates)
    except FileNotFoundError:
        errors.append(f"{os.path.basename(path)}: file is missing")
    except UnicodeDecodeError as e:
        errors.append(f"{os.path.basename(path)}: not valid UTF-8 ({e})")
    except json.JSONDecodeError as e:
        errors.append(f"{os.path.basename(path)}: not valid JSON ({e})")
    return None


def placeholders(text):
    return {int(m) for m in PLACEHOLDER.findall(text)}


def stray_braces(text):
    return "{" in PLACEHOLDER.sub("", text) or "}" in PLACEHOLDER.sub("", text)


class Message:
    def __init__(self, key, english, params):
        self.key = key
        self.plural = isinstance(english, dict)
        self.params = params  # list of type names, empty for plain keys
        self.ident = key + "_" if key in CPP_KEYWORDS else key
        self.slot = None  # index into the texts or plurals table

    @property
    def kind(self):
        if self.plural:
            return "plural"
        return "parameterised" if self.params else "plain"

    def cpp_params(self):
        return ", ".join(f"{PARAM_TYPES[t][0]} p{i}" for i, t in enumerate(self.params))

    def cpp_args_as_text(self):
        return ", ".join(PARAM_TYPES[t][1].format(f"p{i}") for i, t in enumerate(self.params))

    def cpp_args_from_variants(self):
        return ", ".join(PARAM_TYPES[t][2].format(f"args.at({i})")
                         for i, t in enumerate(self.params))


def read_messages(catalog_dir, errors):
    english = load_json(os.path.join(catalog_dir, "en.json"), errors)
    params = load_json(os.path.join(catalog_dir, "params.json"), errors)
    if not isinstance(english, dict) or not isinstance(params, dict):
        if english is not None or params is not None:
            errors.append("en.json and params.json must each hold one JSON object")
        raise CatalogError()

    messages = []
    for key, text in english.items():
        if not KEY_PATTERN.match(key):
            errors.append(f"en.json: '{key}' is not a valid message key")
            continue
        types = params.get(key, [])
        if not isinstance(types, list) or any(t not in PARAM_TYPES for t in types):
            errors.append(f"params.json: '{key}' must list parameter types among "
                          f"{sorted(PARAM_TYPES)}")
            continue
        if isinstance(text, dict):
            if set(text) != {"one", "other"}:
                errors.append(f"en.json: plural '{key}' needs exactly the forms one, other")
            if types != ["int"]:
                errors.append(f"params.json: plural '{key}' takes one int count")
        elif isinstance(text, str):
            used = placeholders(text)
            if used != set(range(len(types))):
                errors.append(f"en.json: '{key}' uses placeholders {sorted(used)} but "
                              f"params.json declares {len(types)} parameter(s)")
        else:
            errors.append(f"en.json: '{key}' must be a text or an object of plural forms")
            continue
        messages.append(Message(key, text, types))
    for key in params:
        if key not in english:
            errors.append(f"params.json: '{key}' is not a key of en.json")
    return english, messages


def check_text(lang, key, text, expected, errors, fixed_form=False):
    where = f"{lang}.json: '{key}'"
    if not isinstance(text, str) or not text.strip():
        errors.append(f"{where} must be a non-empty text")
        return
    if stray_braces(text):
        errors.append(f"{where} has a brace that is not a placeholder like {{0}}")
    used = placeholders(text)
    if fixed_form:
        if not used <= expected:
            errors.append(f"{where} uses unknown placeholders {sorted(used - expected)}")
    elif used != expected:
        errors.append(f"{where} has placeholders {sorted(used)}, English has {sorted(expected)}")


def check_language(lang, catalog, messages, english, errors):
    if not isinstance(catalog, dict):
        errors.append(f"{lang}.json must hold one JSON object")
        return
    known = {m.key for m in messages}
    for key in catalog:
        if key not in known:
            errors.append(f"{lang}.json: unknown key '{key}'")
    rule, forms = PLURAL_SCHEMES[lang]
    missing = [m.key for m in messages if m.key not in catalog]
    if missing:
        shown = ", ".join(missing[:10]) + (f", … and {len(missing) - 10} more"
                                           if len(missing) > 10 else "")
        errors.append(f"{lang}.json: missing {len(missing)} key(s): {shown}")
    for m in messages:
        if m.key not in catalog:
            continue
        value = catalog[m.key]
        if not m.plural:
            check_text(lang, m.key, value, placeholders(english[m.key]), errors)
        elif forms is None:
            check_text(lang, m.key, value, {0}, errors)
        elif not isinstance(value, dict) or set(value) != set(forms):
            errors.append(f"{lang}.json: plural '{m.key}' needs exactly the forms "
                          f"{', '.join(forms)}")
        else:
            for form in forms:
                check_text(lang, f"{m.key}.{form}", value[form], {0}, errors,
                           fixed_form=form in FIXED_FORMS[rule])


# --- C++ emission ---------------------------------------------------------

HEADER_NOTE = "// Generated by src/l10n/generate_l10n.py from src/l10n/catalog/*.json. Do not edit.\n"


def cpp_literal(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch == '"':
            out.append('\\"')
        elif ch == "\\":
            out.append("\\\\")
        elif ch == "\n":
            out.append("\\n")
        elif code < 0x20 or code == 0x7F:
            out.append(f"\\{code:03o}")
        elif code < 0x80:
            out.append(ch)
        elif code <= 0xFFFF:
            out.append(f"\\u{code:04X}")
        else:
            out.append(f"\\U{code:08X}")
    return "".join(out)


def view(text):
    if text is None:
        return "{}"
    units = len(text.encode("utf-16-le")) // 2
    return f'QStringView(u"{cpp_literal(text)}", {units})'


def class_name(lang):
    return "AppLocalizations" + lang.capitalize()


def emit_header(messages):
    lines = [HEADER_NOTE, "#pragma once\n",
             '#include "l10n/catalog_table.h"\n',
             "#include <QString>", "#include <QStringView>", "#include <QVariant>",
             "#include <QVariantList>\n",
             "#include <cstddef>", "#include <optional>", "#include <string_view>\n",
             "namespace kelv {\n",
             "namespace l10n {\n",
             "enum class MessageKind : std::uint8_t { plain, parameterised, plural };\n",
             "struct MessageInfo {",
             "  std::string_view key;",
             "  MessageKind kind;",
             "  // One letter per parameter: i integer, s string, a any value.",
             "  std::string_view paramTypes;",
             "};\n",
             f"inline constexpr std::size_t kMessageCount = {len(messages)};",
             f"inline constexpr std::size_t kTextCount = "
             f"{sum(1 for m in messages if not m.plural)};",
             f"inline constexpr std::size_t kPluralCount = {sum(1 for m in messages if m.plural)};",
             "// Every message in catalogue order.",
             "extern const MessageInfo kMessages[kMessageCount];\n",
             "// Position of `key` in kMessages.",
             "[[nodiscard]] std::optional<std::size_t> messageIndex(std::string_view key) noexcept;\n",
             "}  // namespace l10n\n",
             "// The message catalogue of one interface language: one accessor per key.",
             "// Immutable; every text is a constant of the program.",
             "class AppLocalizations {",
             " public:",
             "  AppLocalizations(const AppLocalizations&) = delete;",
             "  AppLocalizations& operator=(const AppLocalizations&) = delete;",
             "  // Pure so that only the per-language catalogues can be created.",
             "  virtual ~AppLocalizations() = 0;\n",
             "  [[nodiscard]] QString localeName() const;",
             "  // The finished text of message `index` (see l10n::kMessages) with `args` in",
             "  // parameter order; nullopt when the index or the argument count is wrong.",
             "  [[nodiscard]] std::optional<QString> message(std::size_t index,",
             "                                               const QVariantList& args = {}) const;\n"]
    for m in messages:
        lines.append(f"  [[nodiscard]] QString {m.ident}({m.cpp_params()}) const;")
    lines += ["",
              " protected:",
              "  explicit AppLocalizations(const l10n::CatalogTable& table) noexcept : table_(table) {}\n",
              " private:",
              "  [[nodiscard]] QString text(std::size_t slot) const;",
              "  [[nodiscard]] QString plural(std::size_t slot, int count) const;\n",
              "  const l10n::CatalogTable& table_;",
              "};\n"]
    for lang in LANGUAGES:
        lines += [f"class {class_name(lang)} final : public AppLocalizations {{",
                  " public:",
                  f"  {class_name(lang)}() noexcept;",
                  "};\n"]
    lines.append("}  // namespace kelv")
    return "\n".join(lines) + "\n"


def emit_accessors(messages):
    lines = [HEADER_NOTE, '#include "l10n/app_localizations.h"\n',
             '#include "l10n/message_format.h"',
             '#include "l10n/plural_rules.h"\n',
             "#include <algorithm>", "#include <array>", "#include <utility>\n",
             "namespace kelv {\n",
             "namespace l10n {\n",
             "const MessageInfo kMessages[kMessageCount] = {"]
    for m in messages:
        types = "".join(t[0] for t in m.params)
        lines.append(f'    {{"{m.key}", MessageKind::{m.kind}, "{types}"}},')
    lines += ["};\n",
              "std::optional<std::size_t> messageIndex(std::string_view key) noexcept {",
              "  static constexpr std::array<std::pair<std::string_view, std::size_t>, "
              "kMessageCount> kSorted{{"]
    for i, m in sorted(enumerate(messages), key=lambda im: im[1].key):
        lines.append(f'      {{"{m.key}", {i}}},')
    lines += ["  }};",
              "  const auto it = std::lower_bound(",
              "      kSorted.begin(), kSorted.end(), key,",
              "      [](const auto& entry, std::string_view k) { return entry.first < k; });",
              "  if (it == kSorted.end() || it->first != key) {",
              "    return std::nullopt;",
              "  }",
              "  return it->second;",
              "}\n",
              "}  // namespace l10n\n",
              "AppLocalizations::~AppLocalizations() = default;\n",
              "QString AppLocalizations::localeName() const {",
              "  return table_.localeName.toString();",
              "}\n",
              "// fromRawData: the tables are static, so texts are shared rather than copied.",
              "QString AppLocalizations::text(std::size_t slot) const {",
              "  const QStringView t = table_.texts[slot];",
              "  return QString::fromRawData(t.data(), t.size());",
              "}\n",
              "QString AppLocalizations::plural(std::size_t slot, int count) const {",
              "  return l10n::formatMessage(",
              "      l10n::selectPluralForm(table_.plurals[slot], table_.pluralRule, count),",
              "      {QString::number(count)});",
              "}\n",
              "std::optional<QString> AppLocalizations::message(std::size_t index,",
              "                                                 const QVariantList& args) const {",
              "  if (index >= l10n::kMessageCount ||",
              "      static_cast<std::size_t>(args.size()) != l10n::kMessages[index].paramTypes.size()) {",
              "    return std::nullopt;",
              "  }",
              "  switch (index) {"]
    for i, m in enumerate(messages):
        lines.append(f"    case {i}:")
        lines.append(f"      return {m.ident}({m.cpp_args_from_variants()});")
    lines += ["    default:",
              "      return std::nullopt;",
              "  }",
              "}\n"]
    for m in messages:
        lines.append(f"QString AppLocalizations::{m.ident}({m.cpp_params()}) const {{")
        if m.plural:
            lines.append(f"  return plural({m.slot}, p0);")
        elif m.params:
            lines.append(f"  return l10n::formatMessage(table_.texts[{m.slot}], "
                         f"{{{m.cpp_args_as_text()}}});")
        else:
            lines.append(f"  return text({m.slot});")
        lines.append("}\n")
    lines.append("}  // namespace kelv")
    return "\n".join(lines) + "\n"


def emit_table(lang, catalog, messages):
    rule, forms = PLURAL_SCHEMES[lang]
    lines = [HEADER_NOTE, '#include "l10n/app_localizations.h"\n',
             "namespace kelv {",
             "namespace {\n",
             "using l10n::PluralForms;\n",
             "constexpr QStringView kTexts[l10n::kTextCount] = {"]
    for m in messages:
        if not m.plural:
            lines.append(f"    {view(catalog[m.key])},  // {m.key}")
    lines += ["};\n", "constexpr PluralForms kPlurals[l10n::kPluralCount] = {"]
    for m in messages:
        if m.plural:
            value = catalog[m.key]
            values = {"other": value} if forms is None else value
            parts = ", ".join(view(values.get(form)) for form in ALL_FORMS)
            lines.append(f"    {{{parts}}},  // {m.key}")
    lines += ["};\n",
              f'constexpr l10n::CatalogTable kTable{{QStringView(u"{lang}", 2), '
              f"l10n::PluralRule::{rule}, kTexts, kPlurals}};\n",
              "}  // namespace\n",
              f"{class_name(lang)}::{class_name(lang)}() noexcept : AppLocalizations(kTable) {{}}\n",
              "}  // namespace kelv"]
    return "\n".join(lines) + "\n"


def emit_qml_header(messages):
    lines = [HEADER_NOTE, "#pragma once\n",
             '#include "l10n/app_localizations.h"\n',
             "#include <QObject>", "#include <QString>", "#include <QVariant>\n",
             "namespace kelv {\n",
             "// Every message for QML: a plain message is a property that notifies on a",
             "// language change, a parameterised one an invokable method.",
             "class L10nMessages : public QObject {",
             "  Q_OBJECT"]
    for m in messages:
        if not m.params:
            lines.append(f"  Q_PROPERTY(QString {m.ident} READ {m.ident} NOTIFY languageChanged FINAL)")
    lines += ["", " public:"]
    for m in messages:
        if m.params:
            lines.append(f"  Q_INVOKABLE QString {m.ident}({m.cpp_params()}) const;")
        else:
            lines.append(f"  [[nodiscard]] QString {m.ident}() const;")
    lines += ["",
              " signals:",
              "  // The interface language changed: every text above is new.",
              "  void languageChanged();\n",
              " protected:",
              "  explicit L10nMessages(QObject* parent = nullptr);",
              "  [[nodiscard]] virtual const AppLocalizations& catalog() const = 0;",
              "};\n",
              "}  // namespace kelv"]
    return "\n".join(lines) + "\n"


def emit_qml_source(messages):
    lines = [HEADER_NOTE, '#include "l10n/l10n_messages.h"\n',
             "namespace kelv {\n",
             "L10nMessages::L10nMessages(QObject* parent) : QObject(parent) {}\n"]
    for m in messages:
        args = ", ".join(f"p{i}" for i in range(len(m.params)))
        lines += [f"QString L10nMessages::{m.ident}({m.cpp_params()}) const {{",
                  f"  return catalog().{m.ident}({args});",
                  "}\n"]
    lines.append("}  // namespace kelv")
    return "\n".join(lines) + "\n"


def write_if_changed(path, content):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == content:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(content)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--catalog-dir", required=True)
    parser.add_argument("--out-dir", help="omit to validate only")
    options = parser.parse_args()

    errors = []
    try:
        english, messages = read_messages(options.catalog_dir, errors)
    except CatalogError:
        messages = None
    catalogs = {}
    if messages is not None:
        for lang in LANGUAGES:
            catalog = load_json(os.path.join(options.catalog_dir, f"{lang}.json"), errors)
            if catalog is not None:
                check_language(lang, catalog, messages, english, errors)
                catalogs[lang] = catalog
    if errors:
        for e in errors:
            print(f"l10n: error: {e}", file=sys.stderr)
        print(f"l10n: {len(errors)} catalogue error(s); fix the files in "
              f"{options.catalog_dir}", file=sys.stderr)
        return 1

    text_slot = plural_slot = 0
    for m in messages:
        if m.plural:
            m.slot, plural_slot = plural_slot, plural_slot + 1
        else:
            m.slot, text_slot = text_slot, text_slot + 1

    if options.out_dir:
        os.makedirs(options.out_dir, exist_ok=True)
        outputs = {
            "app_localizations.h": emit_header(messages),
            "app_localizations.cpp": emit_accessors(messages),
            "l10n_messages.h": emit_qml_header(messages),
            "l10n_messages.cpp": emit_qml_source(messages),
        }
        for lang in LANGUAGES:
            outputs[f"app_localizations_{lang}.cpp"] = emit_table(lang, catalogs[lang], messages)
        for name, content in outputs.items():
            write_if_changed(os.path.join(options.out_dir, name), content)
    return 0


if __name__ == "__main__":
    sys.exit(main())
