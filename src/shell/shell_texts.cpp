/*
 * Holds the host's own user-facing strings in a fixed table, one row per key with four locale
 * columns. Lookups match the key, then take the column that locale_row gives for the locale.
 * shell_text_with builds on the lookup to fill a placeholder such as "{v}", "{key}" or "{site}"
 * with a runtime value. Lookups are linear scans over the constant table, so a new text needs only
 * a new row with all four columns in the stated order.
 */
#include "shell/shell_texts.h"

#include <array>

#include "shell/locales.h"

namespace quib {
namespace {

// A row of the table; text is indexed by the column number locale_row reports, so the column order
// noted here must match that mapping.
struct Entry {
  std::string_view key;
  std::array<std::string_view, 4> text;  // zh-TW, ja, ko, en
};

// Keys are compared exactly and the first match wins, so a repeated key would leave its later row
// unreachable.
constexpr Entry kTexts[] = {
    {"show", {"顯示／隱藏視窗", "表示／非表示", "창 보이기/숨기기", "Show / hide window"}},
    {"top", {"最上層顯示", "常に手前に表示", "항상 위에 표시", "Always on top"}},
    {"click", {"滑鼠穿透", "クリック透過", "클릭 통과", "Click-through"}},
    {"settings", {"設定…", "設定…", "설정…", "Settings…"}},
    {"site", {"開啟網站", "サイトを開く", "웹사이트 열기", "Open website"}},
    {"update", {"檢查更新", "アップデートを確認", "업데이트 확인", "Check for updates"}},
    {"update_to", {"更新至 {v}…", "{v} に更新…", "{v}(으)로 업데이트…", "Update to {v}…"}},
    {"quit", {"結束", "終了", "종료", "Quit"}},
    {"ct_title",
     {"滑鼠穿透已開啟", "クリック透過がオンです", "클릭 통과가 켜졌습니다", "Click-through is on"}},
    {"ct_body",
     {"按 {key} 即可再次點選視窗。", "{key} でウィンドウを再びクリックできます。",
      "{key}를 누르면 다시 창을 클릭할 수 있습니다.", "Press {key} to click the window again."}},
    {"avail_title",
     {"有新版本", "アップデートがあります", "업데이트가 있습니다", "Update available"}},
    {"avail_body",
     {"{v} 版已可安裝，請到「設定」更新。",
      "バージョン {v} をインストールできます。設定から更新してください。",
      "{v} 버전을 설치할 수 있습니다. 설정에서 업데이트하세요.",
      "Version {v} is ready. Open Settings to install it."}},
    // The update notice of a copy that does not update itself: the settings
    // page's banner text.
    {"avail_news",
     {"{v} 版已推出。", "バージョン {v} が出ています。", "{v} 버전이 나왔습니다.",
      "Version {v} is available."}},
    {"latest",
     {"已是最新版本（{v}）。", "最新バージョンです（{v}）。", "최신 버전입니다({v}).",
      "You're on the latest version ({v})."}},
    {"check_err",
     {"目前無法檢查更新，請稍後再試。", "アップデートを確認できませんでした。",
      "업데이트를 확인하지 못했습니다.", "Couldn't check for updates."}},
    {"updated_title",
     {"更新完成", "アップデートが完了しました", "업데이트가 완료되었습니다", "Update installed"}},
    {"updated_body",
     {"現在執行的是 {v} 版。", "バージョン {v} で動作しています。",
      "지금 {v} 버전이 실행 중입니다.", "You're now running version {v}."}},
    // The page the companion window shows when the companion page cannot
    // be loaded; {site} is the site's host.
    {"load_title",
     {"無法載入夥伴頁面", "コンパニオンページを読み込めません",
      "컴패니언 페이지를 불러올 수 없습니다", "The companion page could not be loaded"}},
    {"load_offline",
     {"這台電腦目前沒有連上網路。", "このコンピューターはネットワークに接続されていません。",
      "이 컴퓨터가 네트워크에 연결되어 있지 않습니다.",
      "This computer is not connected to the network."}},
    {"load_dns",
     {"找不到 {site} 這個網站。", "{site} が見つかりませんでした。",
      "{site} 사이트를 찾을 수 없습니다.", "The site {site} could not be found."}},
    {"load_tls",
     {"無法與 {site} 建立安全連線。", "{site} との安全な接続に失敗しました。",
      "{site}에 안전하게 연결하지 못했습니다.", "The secure connection to {site} failed."}},
    {"load_other",
     {"{site} 沒有回應。", "{site} から応答がありません。", "{site}에서 응답이 없습니다.",
      "{site} did not answer."}},
    {"load_hint",
     {"網路與網站恢復後會自動重新載入。", "ネットワークとサイトが戻ると自動で再読み込みします。",
      "네트워크와 사이트가 복구되면 자동으로 다시 불러옵니다.",
      "The page loads again by itself once the network and the site are back."}},
    {"load_retry", {"重試", "再試行", "다시 시도", "Retry"}},
};

}  // namespace

std::string shell_text(std::string_view locale, std::string_view key) {
  // A linear search over the rows; the locale's column is looked up only once a key matches.
  for (const auto& entry : kTexts) {
    if (entry.key == key) return std::string(entry.text[locale_row(locale).text_column]);
  }
  return {};
}

std::string shell_text_with(std::string_view locale, std::string_view key,
                            std::string_view placeholder, std::string_view value) {
  std::string text = shell_text(locale, key);
  // An empty placeholder would match at every position, so the text is returned unchanged instead.
  if (placeholder.empty()) return text;
  std::string out;
  std::size_t from = 0;
  // Each search resumes after the last replaced occurrence in the original text, so the inserted
  // value is never searched. Example: "Update to {v}…" with value "1.2" copies "Update to ",
  // appends "1.2" and moves past "{v}"; no further match follows, so the tail "…" is appended
  // after the loop.
  for (auto at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, from)) {
    out.append(text, from, at - from);
    out.append(value);
    from = at + placeholder.size();
  }
  out.append(text, from);
  return out;
}

}  // namespace quib
