// The settings page's own texts in its four locales, and the language labels
// of the locale choices. Texts about alerts come from the alert plan's copy.
// Every text is kept exactly as written (typographic quotes, ideographic
// punctuation, ellipses); panel/test/texts.test.js checks them against the
// wording table in panel/test/texts.table.md.
import { fill } from './planner.js';

/** @typedef {'zh-TW' | 'ja' | 'ko' | 'en'} Locale */

/** The program's name, the same in every locale. */
export const PRODUCT_NAME = 'Quib Companion';

/** @type {Readonly<Record<string, Readonly<Record<Locale, string>>>>} */
export const TEXTS = Object.freeze({
  // Header and first-run pick
  tagline: Object.freeze({
    'zh-TW': "艾德米爾 Mobile 的桌面小視窗",
    ja: "エルドミアモバイル用のデスクトップ小窓",
    ko: "엘드미어 모바일 데스크톱 미니 창",
    en: "A small desktop window for Eldmere Mobile",
  }),
  pickTitle: Object.freeze({
    'zh-TW': "選擇語言與伺服器",
    ja: "言語とサーバーを選んでください",
    ko: "언어와 서버를 선택하세요",
    en: "Choose your language and server",
  }),
  pickNote: Object.freeze({
    'zh-TW': "之後隨時可以在設定裡更改。",
    ja: "あとから設定でいつでも変更できます。",
    ko: "나중에 설정에서 언제든 바꿀 수 있습니다.",
    en: "You can change this any time in Settings.",
  }),
  // Window section
  secWindow: Object.freeze({
    'zh-TW': "視窗",
    ja: "ウィンドウ",
    ko: "창",
    en: "Window",
  }),
  showWindow: Object.freeze({
    'zh-TW': "顯示視窗",
    ja: "ウィンドウを表示",
    ko: "창 보이기",
    en: "Show window",
  }),
  locale: Object.freeze({
    'zh-TW': "語言與伺服器",
    ja: "言語とサーバー",
    ko: "언어와 서버",
    en: "Language and server",
  }),
  onTop: Object.freeze({
    'zh-TW': "最上層顯示",
    ja: "常に手前に表示",
    ko: "항상 위에 표시",
    en: "Always on top",
  }),
  onTopHint: Object.freeze({
    'zh-TW': "遊戲以視窗或無邊框模式執行時，小視窗會留在遊戲上方。",
    ja: "ゲームをウィンドウ表示かボーダーレスにすると、ゲームの上に表示されます。",
    ko: "게임을 창 모드나 테두리 없는 창 모드로 두면 게임 위에 표시됩니다.",
    en: "Stays above the game when the game runs windowed or borderless.",
  }),
  opacity: Object.freeze({
    'zh-TW': "不透明度",
    ja: "不透明度",
    ko: "불투명도",
    en: "Opacity",
  }),
  clickThrough: Object.freeze({
    'zh-TW': "滑鼠穿透",
    ja: "クリック透過",
    ko: "클릭 통과",
    en: "Click-through",
  }),
  clickThroughHint: Object.freeze({
    'zh-TW': "開啟後，滑鼠點擊會穿過小視窗，直接點到後面的畫面。按 {key} 關閉。",
    ja: "オンにすると、クリックがウィンドウを通り抜けて後ろの画面に届きます。{key} でオフにできます。",
    ko: "켜면 클릭이 창을 통과해 뒤에 있는 화면에 닿습니다. {key}로 끌 수 있습니다.",
    en: "Clicks go through the window to whatever is behind it. Press {key} to turn it off.",
  }),
  autostart: Object.freeze({
    'zh-TW': "登入時啟動",
    ja: "ログイン時に起動",
    ko: "로그인할 때 시작",
    en: "Start when I log in",
  }),
  autostartHint: Object.freeze({
    'zh-TW': "登入電腦後自動啟動並留在系統匣，不必開啟程式也會收到通知。",
    ja: "ログインすると自動で起動してトレイに常駐し、開かなくても通知が届きます。",
    ko: "로그인하면 자동으로 시작되어 트레이에 머물고, 앱을 열지 않아도 알림을 받습니다.",
    en: "Starts in the tray when you log in, so reminders arrive without opening the app.",
  }),
  autostartError: Object.freeze({
    'zh-TW': "無法變更這項設定，請再試一次。",
    ja: "この設定を変更できませんでした。もう一度お試しください。",
    ko: "이 설정을 바꾸지 못했습니다. 다시 시도하세요.",
    en: "Couldn't change this setting. Please try again.",
  }),
  closeHint: Object.freeze({
    'zh-TW': "關閉視窗後，程式會留在系統匣（Mac 為選單列）。要完全結束，請在系統匣選單選擇「結束」。",
    ja: "ウィンドウを閉じてもアプリはタスクトレイ（Macはメニューバー）に残ります。完全に終了するには、トレイのメニューから「終了」を選んでください。",
    ko: "창을 닫아도 앱은 트레이(Mac은 메뉴 막대)에 남아 있습니다. 완전히 끝내려면 트레이 메뉴에서 \"종료\"를 선택하세요.",
    en: "Closing the window keeps the app in the tray (the menu bar on a Mac). To quit, choose Quit from the tray menu.",
  }),
  // Hotkeys section
  secHotkeys: Object.freeze({
    'zh-TW': "快速鍵",
    ja: "ショートカットキー",
    ko: "단축키",
    en: "Hotkeys",
  }),
  hkToggle: Object.freeze({
    'zh-TW': "顯示／隱藏視窗",
    ja: "ウィンドウの表示／非表示",
    ko: "창 보이기/숨기기",
    en: "Show / hide the window",
  }),
  hkClick: Object.freeze({
    'zh-TW': "開啟／關閉滑鼠穿透",
    ja: "クリック透過のオン／オフ",
    ko: "클릭 통과 켜기/끄기",
    en: "Click-through on / off",
  }),
  hkTaken: Object.freeze({
    'zh-TW': "無法使用：可能已被其他程式佔用",
    ja: "使用できません（ほかのアプリが使っている可能性があります）",
    ko: "사용할 수 없음: 다른 프로그램이 쓰고 있을 수 있습니다",
    en: "Unavailable: another app may be using it",
  }),
  // Notifications section
  secNotify: Object.freeze({
    'zh-TW': "通知",
    ja: "通知",
    ko: "알림",
    en: "Notifications",
  }),
  notify: Object.freeze({
    'zh-TW': "桌面通知",
    ja: "デスクトップ通知",
    ko: "데스크톱 알림",
    en: "Desktop notifications",
  }),
  notifyHint: Object.freeze({
    'zh-TW': "時間到了會跳出系統通知，小視窗隱藏時也一樣。",
    ja: "時間になるとシステム通知でお知らせします。ウィンドウを隠していても届きます。",
    ko: "시간이 되면 시스템 알림으로 알려 드립니다. 창을 숨겨도 알림이 옵니다.",
    en: "A system notification pops up on time, even while the window is hidden.",
  }),
  next: Object.freeze({
    'zh-TW': "接下來的通知",
    ja: "次の通知",
    ko: "다음 알림",
    en: "Coming up",
  }),
  none: Object.freeze({
    'zh-TW': "接下來 6 小時沒有通知",
    ja: "この先6時間の通知はありません",
    ko: "앞으로 6시간 동안 알림이 없습니다",
    en: "Nothing in the next 6 hours",
  }),
  types: Object.freeze({
    'zh-TW': "通知項目",
    ja: "通知する項目",
    ko: "알림 항목",
    en: "What to notify",
  }),
  on: Object.freeze({
    'zh-TW': "開啟",
    ja: "オン",
    ko: "켜기",
    en: "On",
  }),
  off: Object.freeze({
    'zh-TW': "關閉",
    ja: "オフ",
    ko: "끄기",
    en: "Off",
  }),
  quiet: Object.freeze({
    'zh-TW': "勿擾時段",
    ja: "おやすみ時間",
    ko: "방해 금지 시간",
    en: "Quiet hours",
  }),
  quietHint: Object.freeze({
    'zh-TW': "這段時間內不跳通知（依這台電腦的時鐘）。",
    ja: "この時間帯は通知しません（このパソコンの時計で判定）。",
    ko: "이 시간에는 알림을 보내지 않습니다(이 컴퓨터 시계 기준).",
    en: "No notifications during these hours (this computer’s clock).",
  }),
  from: Object.freeze({
    'zh-TW': "從",
    ja: "開始",
    ko: "시작",
    en: "From",
  }),
  to: Object.freeze({
    'zh-TW': "到",
    ja: "終了",
    ko: "끝",
    en: "To",
  }),
  dailyAt: Object.freeze({
    'zh-TW': "每日提醒時間",
    ja: "1日1回のお知らせ時刻",
    ko: "하루 한 번 알림 시각",
    en: "Daily reminder time",
  }),
  test: Object.freeze({
    'zh-TW': "傳送測試通知",
    ja: "テスト通知を送る",
    ko: "테스트 알림 보내기",
    en: "Send a test notification",
  }),
  testBody: Object.freeze({
    'zh-TW': "通知運作正常。",
    ja: "通知は正しく届いています。",
    ko: "알림이 정상적으로 작동합니다.",
    en: "Notifications are working.",
  }),
  planLoading: Object.freeze({
    'zh-TW': "正在載入時間表…",
    ja: "スケジュールを読み込んでいます…",
    ko: "일정을 불러오는 중…",
    en: "Loading the schedule…",
  }),
  planError: Object.freeze({
    'zh-TW': "無法載入時間表，稍後會再試一次。",
    ja: "スケジュールを読み込めませんでした。しばらくしてもう一度試します。",
    ko: "일정을 불러오지 못했습니다. 잠시 후 다시 시도합니다.",
    en: "Couldn’t load the schedule. It will try again shortly.",
  }),
  saveFailed: Object.freeze({
    'zh-TW': "無法儲存設定：變更在程式結束後不會保留。",
    ja: "設定を保存できません。変更はアプリを終了すると失われます。",
    ko: "설정을 저장할 수 없습니다. 변경 내용은 앱을 종료하면 사라집니다.",
    en: "Settings can’t be saved: your changes will be lost when the app quits.",
  }),
  retry: Object.freeze({
    'zh-TW': "重試",
    ja: "再試行",
    ko: "다시 시도",
    en: "Retry",
  }),
  // Updates section and banner
  secUpdate: Object.freeze({
    'zh-TW': "更新",
    ja: "アップデート",
    ko: "업데이트",
    en: "Updates",
  }),
  version: Object.freeze({
    'zh-TW': "版本 {v}",
    ja: "バージョン {v}",
    ko: "버전 {v}",
    en: "Version {v}",
  }),
  check: Object.freeze({
    'zh-TW': "檢查更新",
    ja: "アップデートを確認",
    ko: "업데이트 확인",
    en: "Check for updates",
  }),
  checking: Object.freeze({
    'zh-TW': "檢查中…",
    ja: "確認中…",
    ko: "확인 중…",
    en: "Checking…",
  }),
  latest: Object.freeze({
    'zh-TW': "已是最新版本。",
    ja: "最新バージョンです。",
    ko: "최신 버전입니다.",
    en: "You’re on the latest version.",
  }),
  available: Object.freeze({
    'zh-TW': "{v} 版已推出。",
    ja: "バージョン {v} が出ています。",
    ko: "{v} 버전이 나왔습니다.",
    en: "Version {v} is available.",
  }),
  install: Object.freeze({
    'zh-TW': "安裝並重新啟動",
    ja: "インストールして再起動",
    ko: "설치하고 다시 시작",
    en: "Install and restart",
  }),
  installing: Object.freeze({
    'zh-TW': "下載中…",
    ja: "ダウンロード中…",
    ko: "다운로드 중…",
    en: "Downloading…",
  }),
  checkError: Object.freeze({
    'zh-TW': "目前無法檢查更新，請稍後再試。",
    ja: "アップデートを確認できませんでした。時間をおいてお試しください。",
    ko: "업데이트를 확인하지 못했습니다. 잠시 후 다시 시도하세요.",
    en: "Couldn’t check for updates. Please try again later.",
  }),
  updateWhen: Object.freeze({
    'zh-TW': "每次啟動時及每 6 小時檢查一次更新。",
    ja: "起動時と6時間ごとにアップデートを確認します。",
    ko: "시작할 때와 6시간마다 업데이트를 확인합니다.",
    en: "Checks for updates at launch and every 6 hours.",
  }),
  linuxManual: Object.freeze({
    'zh-TW': "Linux 版無法在程式內更新，有新版本時請到下載頁重新安裝。",
    ja: "Linux版はアプリ内で更新されません。新しいバージョンはダウンロードページから入れ直してください。",
    ko: "Linux 버전은 앱에서 업데이트되지 않습니다. 새 버전은 다운로드 페이지에서 다시 설치해 주세요.",
    en: "The Linux version does not update itself. Reinstall new versions from the download page.",
  }),
  downloadPage: Object.freeze({
    'zh-TW': "開啟下載頁",
    ja: "ダウンロードページを開く",
    ko: "다운로드 페이지 열기",
    en: "Open the download page",
  }),
  // About section
  secAbout: Object.freeze({
    'zh-TW': "關於",
    ja: "このアプリについて",
    ko: "정보",
    en: "About",
  }),
  aboutFan: Object.freeze({
    'zh-TW': "玩家自製的非官方工具，與 VELTRA 無關。",
    ja: "プレイヤーが作った非公式ツールです。VELTRAとは関係ありません。",
    ko: "플레이어가 만든 비공식 도구이며 VELTRA과 관련이 없습니다.",
    en: "An unofficial, fan-made tool. Not affiliated with VELTRA.",
  }),
  aboutWhat: Object.freeze({
    'zh-TW': "它只是一個顯示我們網站的獨立視窗。它絕對不會：",
    ja: "このアプリは当サイトを表示する独立したウィンドウにすぎません。次のことは一切しません：",
    ko: "이 앱은 저희 사이트를 보여 주는 별도의 창일 뿐이며, 다음 일은 절대 하지 않습니다.",
    en: "It is a separate window that shows our website, nothing more. It never:",
  }),
  never1: Object.freeze({
    'zh-TW': "讀取或修改遊戲的記憶體、檔案或連線資料",
    ja: "ゲームのメモリ・ファイル・通信を読む、または書き換える",
    ko: "게임의 메모리·파일·통신을 읽거나 바꾸기",
    en: "reads or changes the game’s memory, files or network traffic",
  }),
  never2: Object.freeze({
    'zh-TW': "注入或攔截遊戲程式",
    ja: "ゲームのプロセスに入り込む、またはフックする",
    ko: "게임 프로세스에 끼어들거나 후킹하기",
    en: "injects into or hooks the game",
  }),
  never3: Object.freeze({
    'zh-TW': "替你按鍵或點擊",
    ja: "あなたの代わりにキーを押す、クリックする",
    ko: "대신 키를 누르거나 클릭하기",
    en: "presses keys or clicks for you",
  }),
  never4: Object.freeze({
    'zh-TW': "擷取或讀取你的螢幕畫面",
    ja: "画面を撮影する、または読み取る",
    ko: "화면을 캡처하거나 읽기",
    en: "captures or reads your screen",
  }),
  privacy: Object.freeze({
    'zh-TW': "隱私：設定只存在這台電腦上（應用程式設定資料夾裡的一個 JSON 檔）。視窗顯示的是我們的網站，網站本身有一般的流量統計。",
    ja: "プライバシー：設定はこのパソコンの中だけに保存されます（アプリの設定フォルダにあるJSONファイル1つ）。ウィンドウに表示されるのは当サイトで、サイトには通常のアクセス解析があります。",
    ko: "개인정보: 설정은 이 컴퓨터에만 저장됩니다(앱 설정 폴더의 JSON 파일 하나). 창에 보이는 것은 저희 웹사이트이며, 사이트에는 일반적인 방문 통계가 있습니다.",
    en: "Privacy: your settings stay on this computer (one JSON file in the app’s settings folder). The window shows our website, which has the site’s usual analytics.",
  }),
  ownRisk: Object.freeze({
    'zh-TW': "本程式免費提供，未經數位簽章，請自行判斷是否使用。",
    ja: "無料・署名なしで配布しています。ご利用は自己責任でお願いします。",
    ko: "무료로 배포되며 디지털 서명이 없습니다. 사용 여부는 직접 판단해 주세요.",
    en: "Free and unsigned. Use it at your own discretion.",
  }),
  privacyLink: Object.freeze({
    'zh-TW': "隱私權政策",
    ja: "プライバシーポリシー",
    ko: "개인정보 처리방침",
    en: "Privacy policy",
  }),
  siteLink: Object.freeze({
    'zh-TW': "開啟網站",
    ja: "サイトを開く",
    ko: "웹사이트 열기",
    en: "Open website",
  }),
});

/** The label of each locale's choice, the same in every locale. */
export const LANGUAGE_LABELS = Object.freeze({
  'zh-TW': "繁體中文 · 台灣伺服器",
  ja: "日本語 · 日本サーバー",
  ko: "한국어 · 한국 서버",
  en: "English · Korean server",
});

/**
 * The text of `key` in `locale` with its placeholders filled: a placeholder
 * whose name has a value (not absent, not null) gets that value's text, every
 * other one is removed. An inserted value is never scanned again.
 * @param {string} locale one of the four locales; any other reads as "en"
 * @param {string} key
 * @param {Record<string, unknown>} [values]
 * @returns {string}
 */
export function text(locale, key, values = {}) {
  if (!Object.hasOwn(TEXTS, key)) throw new Error(`no page text "${key}"`);
  const texts = TEXTS[key];
  return fill(Object.hasOwn(texts, locale) ? texts[locale] : texts.en, values);
}

/**
 * The language label of a locale's choice.
 * @param {string} locale
 * @returns {string}
 */
export function languageLabel(locale) {
  return LANGUAGE_LABELS[locale];
}
