<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>CsvFileDialog</name>
    <message>
        <source>CSV (comma, decimal point) (*.csv)</source>
        <translation>CSV（カンマ、小数点）(*.csv)</translation>
    </message>
    <message>
        <source>CSV for this language&apos;s spreadsheets (*.csv)</source>
        <translation>この言語の表計算ソフト用 CSV (*.csv)</translation>
    </message>
</context>
<context>
    <name>FileFailureWarning</name>
    <message>
        <source>The file is write-protected (read-only).</source>
        <translation>ファイルは書き込み禁止（読み取り専用）です。</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>通常のファイルではありません。</translation>
    </message>
    <message>
        <source>It is a folder, not a file.</source>
        <translation>ファイルではなくフォルダーです。</translation>
    </message>
    <message>
        <source>It is a pipe (FIFO), not a regular file.</source>
        <translation>通常のファイルではなくパイプ（FIFO）です。</translation>
    </message>
    <message>
        <source>It is a socket, not a regular file.</source>
        <translation>通常のファイルではなくソケットです。</translation>
    </message>
    <message>
        <source>It is a device, not a regular file.</source>
        <translation>通常のファイルではなくデバイスです。</translation>
    </message>
    <message>
        <source>It was replaced by another file while it was opened.</source>
        <translation>開いている間に別のファイルに置き換えられました。</translation>
    </message>
    <message>
        <source>Zentavo Config. Set.</source>
        <translation>Zentavo 設定</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1:
%2</source>
        <translation>設定を %1 に保存できませんでした:
%2</translation>
    </message>
    <message>
        <source>Zentavo File Save</source>
        <translation>Zentavo 保存</translation>
    </message>
    <message>
        <source>The report could not be saved to %1.

%2</source>
        <translation>レポートを %1 に保存できませんでした。

%2</translation>
    </message>
    <message>
        <source>Zentavo Data Read</source>
        <translation>Zentavo ファイル読み込み</translation>
    </message>
    <message>
        <source>The file %1 could not be read.

%2</source>
        <translation>ファイル %1 を読み込めませんでした。

%2</translation>
    </message>
    <message>
        <source>The laps could not be saved to %1.

%2</source>
        <translation>ラップを %1 に保存できませんでした。

%2</translation>
    </message>
    <message>
        <source>It is larger than 16 MiB, more than the viewer shows.</source>
        <translation>16 MiB を超えているため、ビューアーでは表示できません。</translation>
    </message>
    <message>
        <source>It is empty.</source>
        <translation>空のファイルです。</translation>
    </message>
    <message>
        <source>It is no lap report.</source>
        <translation>ラップレポートではありません。</translation>
    </message>
    <message>
        <source>It is larger than 16 MiB.</source>
        <translation>16 MiB を超えています。</translation>
    </message>
    <message>
        <source>It is no journal of this program.</source>
        <translation>このプログラムのジャーナルではありません。</translation>
    </message>
    <message>
        <source>Its entry at byte %1 is damaged; the entries before it are whole.</source>
        <translation>バイト %1 の記録が壊れています。それより前の記録は完全です。</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>zentavo::CallsDialog</name>
    <message>
        <source>ten minutes</source>
        <translation>10分</translation>
    </message>
    <message>
        <source>five minutes</source>
        <translation>5分</translation>
    </message>
    <message>
        <source>three minutes</source>
        <translation>3分</translation>
    </message>
    <message>
        <source>two minutes</source>
        <translation>2分</translation>
    </message>
    <message>
        <source>one minute</source>
        <translation>1分</translation>
    </message>
    <message>
        <source>thirty seconds</source>
        <translation>30秒</translation>
    </message>
    <message>
        <source>ten seconds</source>
        <translation>10秒</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1秒</translation>
    </message>
    <message>
        <source>Calls</source>
        <translation>コール</translation>
    </message>
    <message>
        <source>Say &quot;best lap&quot; after a new best lap</source>
        <translation>新しいベストラップの後に「best lap」と言う</translation>
    </message>
    <message>
        <source>Start the finish call when the lap&apos;s announcement ends</source>
        <translation>ラップの読み上げが終わってからフィニッシュコールを始める</translation>
    </message>
    <message>
        <source>Say numbers as whole words (where the voice has them)</source>
        <translation>数を一語で読む（音声にある場合）</translation>
    </message>
    <message>
        <source>Say the time alone when the last lap was shorter than its announcement</source>
        <translation>前のラップが読み上げより短いときはタイムだけを言う</translation>
    </message>
    <message>
        <source>Time remaining</source>
        <translation>残り時間</translation>
    </message>
    <message>
        <source>The calls could not be saved: %1</source>
        <translation>コールを保存できませんでした: %1</translation>
    </message>
</context>
<context>
    <name>zentavo::ClockDisplay</name>
    <message>
        <source>&amp;Copy</source>
        <translation>コピー(&amp;C)</translation>
    </message>
</context>
<context>
    <name>zentavo::ConfigDialog</name>
    <message>
        <source>Zentavo Config. Set.</source>
        <translation>Zentavo 設定</translation>
    </message>
    <message>
        <source>The drive or mount point whose folders the list below shows</source>
        <translation>下のリストにフォルダーを表示するドライブまたはマウントポイント</translation>
    </message>
    <message>
        <source>The voice folder: the WAV clips the laps are announced with</source>
        <translation>音声フォルダー：ラップを読み上げるWAVクリップ</translation>
    </message>
    <message>
        <source>How many of the voice&apos;s clips the open folder holds</source>
        <translation>開いているフォルダーにある音声クリップの数</translation>
    </message>
    <message>
        <source>Ignore a lap of 3 seconds or less, such as a double trigger</source>
        <translation>3秒以下のラップ（二重トリガーなど）を無視する</translation>
    </message>
    <message>
        <source>Say the lap number before the lap time</source>
        <translation>ラップタイムの前に周回数を読み上げる</translation>
    </message>
    <message>
        <source>The lap time, in seconds, that Ornivar and Yuvessa compare each lap with</source>
        <translation>OrnivarとYuvessaが各ラップと比べる目標タイム（秒）</translation>
    </message>
    <message>
        <source>The race&apos;s length in minutes; once it has run out, a finish call follows every lap</source>
        <translation>レースの長さ（分）。時間切れ後は毎周フィニッシュコール</translation>
    </message>
    <message>
        <source>Laps of this many seconds or more stay out of the average</source>
        <translation>この秒数以上のラップは平均に含めない</translation>
    </message>
    <message>
        <source>A remark instead of the time for a lap slower than the target</source>
        <translation>目標より遅いラップはタイムの代わりにひと言</translation>
    </message>
    <message>
        <source>Praise before the time for a lap faster than the target</source>
        <translation>目標より速いラップはタイムの前にほめ言葉</translation>
    </message>
    <message>
        <source>Always the lap time</source>
        <translation>常にラップタイム</translation>
    </message>
    <message>
        <source>Only the finish call</source>
        <translation>フィニッシュコールのみ</translation>
    </message>
    <message>
        <source>The circuit, written in the head of saved reports</source>
        <translation>保存するレポートの見出しに書くサーキット</translation>
    </message>
    <message>
        <source>The driver, written in the head of saved reports</source>
        <translation>保存するレポートの見出しに書くドライバー</translation>
    </message>
    <message>
        <source>Use these settings and save them in the settings file</source>
        <translation>この設定を使い、設定ファイルに保存する</translation>
    </message>
    <message>
        <source>Close without saving the settings file</source>
        <translation>設定ファイルを保存せずに閉じる</translation>
    </message>
    <message>
        <source>Use these settings now, without saving or closing</source>
        <translation>保存も閉じもせず、この設定を今すぐ使う</translation>
    </message>
    <message>
        <source>Wave File Directory</source>
        <translation>音声ファイルのフォルダー</translation>
    </message>
    <message>
        <source>No Count (3 sec)</source>
        <translation>カウントしない (3秒)</translation>
    </message>
    <message>
        <source>Call Lap Time</source>
        <translation>周回数を読み上げる</translation>
    </message>
    <message>
        <source>Target Lap Time (sec)</source>
        <translation>目標ラップタイム (秒)</translation>
    </message>
    <message>
        <source>Race Time (min)</source>
        <translation>レース時間 (分)</translation>
    </message>
    <message>
        <source>No Count for Average Lap Calculation (sec)</source>
        <translation>平均から除外 (秒以上)</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>モード</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>シンプル</translation>
    </message>
    <message>
        <source>Silent</source>
        <translation>サイレント</translation>
    </message>
    <message>
        <source>Circuit Name</source>
        <translation>サーキット名</translation>
    </message>
    <message>
        <source>Driver Name</source>
        <translation>ドライバー名</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>%1 of %2 clips</source>
        <translation>クリップ %1/%2</translation>
    </message>
    <message>
        <source>missing %1</source>
        <translation>%1が不足</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>a clip&apos;s name added to a list of names</comment>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <comment>the last clip&apos;s name of a list</comment>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <comment>the clips named, and how many more</comment>
        <translation>%1 ほか %2 個</translation>
    </message>
    <message>
        <source>; extra calls: %1 of %2</source>
        <translation>、追加コール %1/%2</translation>
    </message>
    <message>
        <source>; whole numbers: %1 of %2</source>
        <translation>、一語読みの数 %1/%2</translation>
    </message>
    <message>
        <source>not a folder</source>
        <translation>フォルダーではありません</translation>
    </message>
    <message>
        <source>the folder cannot be read</source>
        <translation>フォルダーを読み込めません</translation>
    </message>
</context>
<context>
    <name>zentavo::HistoryWindow</name>
    <message>
        <source>Date</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>Circuit</source>
        <translation>サーキット</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>ドライバー</translation>
    </message>
    <message>
        <source>Laps</source>
        <translation>周回数</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>ベスト</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>平均</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>ばらつき</translation>
    </message>
    <message>
        <source>Best 3 laps</source>
        <translation>ベスト3周</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Show on chart</source>
        <translation>チャートに表示</translation>
    </message>
    <message>
        <source>Delete…</source>
        <translation>削除…</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>CSV書き出し…</translation>
    </message>
    <message>
        <source>Zentavo History</source>
        <translation>Zentavo 履歴</translation>
    </message>
    <message>
        <source>Skipped: %1</source>
        <translation>スキップ: %1</translation>
    </message>
    <message>
        <source>Personal best  %1 / %2:  %3  (%4)</source>
        <translation>自己ベスト  %1 / %2:  %3  (%4)</translation>
    </message>
    <message>
        <source>No race kept yet.</source>
        <translation>保存されたレースはまだありません。</translation>
    </message>
    <message>
        <source>Delete the race of %1 (%2 laps)?</source>
        <translation>%1 のレース（%2 周）を削除しますか？</translation>
    </message>
    <message>
        <source>Delete these %1 races?</source>
        <translation>これら %1 件のレースを削除しますか？</translation>
    </message>
    <message>
        <source>These races could not be deleted:
%1</source>
        <translation>次のレースを削除できませんでした:
%1</translation>
    </message>
    <message>
        <source>The table could not be saved to %1.

%2</source>
        <translation>表を %1 に保存できませんでした。

%2</translation>
    </message>
</context>
<context>
    <name>zentavo::LapChartWindow</name>
    <message>
        <source>%1 — %2 over %3 s left off the axis</source>
        <translation>%1 — %3 秒を超える %2は軸の外</translation>
    </message>
    <message>
        <source>1 lap</source>
        <translation>1 周</translation>
    </message>
    <message>
        <source>%1 laps</source>
        <translation>%1 周</translation>
    </message>
    <message>
        <source>Zentavo Lap Chart</source>
        <translation>Zentavo ラップチャート</translation>
    </message>
    <message>
        <source>Every listed lap in lap order, the best marked; the lines are the target lap time and the average, and the laps the average leaves out stand apart</source>
        <translation>一覧のラップを周回順に表示し、ベストに印。線は目標ラップタイムと平均、平均に含めないラップは別に表示</translation>
    </message>
    <message>
        <source>Lap time</source>
        <translation>ラップタイム</translation>
    </message>
    <message>
        <source>Not in the average</source>
        <translation>平均に含めない</translation>
    </message>
    <message>
        <source>Best lap</source>
        <translation>ベストラップ</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>目標</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>平均</translation>
    </message>
    <message>
        <source>Lap</source>
        <translation>周回</translation>
    </message>
    <message>
        <source>Lap time (s)</source>
        <translation>ラップタイム (秒)</translation>
    </message>
</context>
<context>
    <name>zentavo::LapSensorDialog</name>
    <message>
        <source>A present serial device, or the path of one; empty for none</source>
        <translation>接続中のシリアル機器、またはそのパス。空欄なら使用しない</translation>
    </message>
    <message>
        <source>last pass: none</source>
        <translation>最後の通過: なし</translation>
    </message>
    <message>
        <source>Zentavo Lap sensor</source>
        <translation>Zentavo ラップセンサー</translation>
    </message>
    <message>
        <source>No key</source>
        <translation>キーなし</translation>
    </message>
    <message>
        <source>Lap key</source>
        <translation>ラップキー</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>シリアルポート</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>通信速度</translation>
    </message>
    <message>
        <source>Bounce time</source>
        <translation>チャタリング除去時間</translation>
    </message>
    <message>
        <source>Serial sensor</source>
        <translation>シリアルセンサー</translation>
    </message>
    <message>
        <source>%1 is a shortcut of Zentavo and cannot be the lap key. Choose another key, or none.</source>
        <translation>%1 は Zentavo のショートカットなので、ラップキーにはできません。別のキーを選ぶか、キーなしにしてください。</translation>
    </message>
</context>
<context>
    <name>zentavo::LapSensors</name>
    <message>
        <source>mouse</source>
        <translation>マウス</translation>
    </message>
    <message>
        <source>key</source>
        <translation>キー</translation>
    </message>
    <message>
        <source>serial</source>
        <translation>シリアル</translation>
    </message>
    <message>
        <source>last pass: none</source>
        <translation>最後の通過: なし</translation>
    </message>
    <message>
        <source>last pass: %1, %2, handled after %3 ms</source>
        <translation>最後の通過: %1、%2、%3 ミリ秒後に処理</translation>
    </message>
    <message>
        <source>The lap sensor settings could not be saved in %1: %2
They are in force until Zentavo ends.</source>
        <translation>ラップセンサーの設定を %1 に保存できませんでした: %2
Zentavo を終了するまではこの設定が有効です。</translation>
    </message>
</context>
<context>
    <name>zentavo::MainWindow</name>
    <message>
        <source>Lap time</source>
        <translation>ラップタイム</translation>
    </message>
    <message>
        <source>Race time</source>
        <translation>レース時間</translation>
    </message>
    <message>
        <source>Lap numbers</source>
        <translation>周回番号</translation>
    </message>
    <message>
        <source>Lap times</source>
        <translation>ラップタイム一覧</translation>
    </message>
    <message>
        <source>Lap times, fastest first</source>
        <translation>ラップタイム（速い順）</translation>
    </message>
    <message>
        <source>Right Mouse Click</source>
        <translation>右クリック</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>リスタート</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>ストップ</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>並べ替え</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Lap sensor…</source>
        <translation>ラップセンサー…</translation>
    </message>
    <message>
        <source>Calls…</source>
        <translation>コール…</translation>
    </message>
    <message>
        <source>Openingform</source>
        <translation>オープニング画面</translation>
    </message>
    <message>
        <source>Menu bar</source>
        <translation>メニューバー</translation>
    </message>
</context>
<context>
    <name>zentavo::RaceKeeping</name>
    <message>
        <source>The last race (%1 laps, %2) was not closed. Restore it?</source>
        <translation>前回のレース（%1 周、%2）は終了していません。復元しますか？</translation>
    </message>
    <message>
        <source>The race of %1 cannot be kept in %2.

%3</source>
        <translation>%1 のレースを %2 に保存できません。

%3</translation>
    </message>
    <message>
        <source>The race journal cannot be written in %1; timing goes on, and the laps are kept in memory until the folder takes them.

%2</source>
        <translation>レースの記録を %1 に書き込めません。計時は続き、フォルダーに書き込めるようになるまでラップはメモリーに保持されます。

%2</translation>
    </message>
</context>
<context>
    <name>zentavo::ReportDetailsDialog</name>
    <message>
        <source>Circuit Name</source>
        <translation>サーキット名</translation>
    </message>
    <message>
        <source>Driver Name</source>
        <translation>ドライバー名</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Zentavo File Save</source>
        <translation>Zentavo 保存</translation>
    </message>
</context>
<context>
    <name>zentavo::ReportViewer</name>
    <message>
        <source>Zentavo Data Read</source>
        <translation>Zentavo ファイル読み込み</translation>
    </message>
</context>
<context>
    <name>zentavo::SerialLineReader</name>
    <message>
        <source>no sensor at %1: %2</source>
        <translation>%1 にセンサーがありません: %2</translation>
    </message>
    <message>
        <source>sensor back</source>
        <translation>センサー復帰</translation>
    </message>
    <message>
        <source>sensor on %1</source>
        <translation>センサー接続: %1</translation>
    </message>
    <message>
        <source>sensor lost</source>
        <translation>センサー切断</translation>
    </message>
</context>
<context>
    <name>zentavo::TrackDisplayWindow</name>
    <message>
        <source>LAP</source>
        <translation>周回</translation>
    </message>
    <message>
        <source>LAST LAP</source>
        <translation>ラストラップ</translation>
    </message>
    <message>
        <source>BEST</source>
        <translation>ベスト</translation>
    </message>
    <message>
        <source>RACE</source>
        <translation>レース</translation>
    </message>
    <message>
        <source>REMAINING</source>
        <translation>残り</translation>
    </message>
    <message>
        <source>The number of the last lap</source>
        <translation>最後のラップの周回数</translation>
    </message>
    <message>
        <source>The time of the last lap, in seconds</source>
        <translation>最後のラップのタイム（秒）</translation>
    </message>
    <message>
        <source>The best lap time of the race, in seconds</source>
        <translation>レースのベストラップ（秒）</translation>
    </message>
    <message>
        <source>The time since the race started</source>
        <translation>レース開始からの時間</translation>
    </message>
    <message>
        <source>The race time left, or &quot;Finish&quot; once it has run out</source>
        <translation>残りのレース時間。時間切れ後は「Finish」</translation>
    </message>
    <message>
        <source>Zentavo Track Display</source>
        <translation>Zentavo トラック表示</translation>
    </message>
</context>
<context>
    <name>zentavo::TrackWindows</name>
    <message>
        <source>View</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Track display</source>
        <translation>トラック表示</translation>
    </message>
    <message>
        <source>Lap chart</source>
        <translation>ラップチャート</translation>
    </message>
    <message>
        <source>History…</source>
        <translation>履歴…</translation>
    </message>
    <message>
        <source>Web display…</source>
        <translation>Web表示…</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>CSV書き出し…</translation>
    </message>
    <message>
        <source>Kept races</source>
        <translation>保存済みのレース</translation>
    </message>
    <message>
        <source>This race</source>
        <translation>このレース</translation>
    </message>
</context>
<context>
    <name>zentavo::WebDisplayDialog</name>
    <message>
        <source>Web display</source>
        <translation>Web 表示</translation>
    </message>
    <message>
        <source>Show the race on phones</source>
        <translation>レースをスマートフォンに表示する</translation>
    </message>
    <message>
        <source>All addresses of this computer</source>
        <translation>このコンピューターのすべてのアドレス</translation>
    </message>
    <message>
        <source>127.0.0.1 (this computer only)</source>
        <translation>127.0.0.1（このコンピューターのみ）</translation>
    </message>
    <message>
        <source>Keep this address at every start</source>
        <translation>起動のたびに同じアドレスを使う</translation>
    </message>
    <message>
        <source>Listen on:</source>
        <translation>待ち受けるアドレス:</translation>
    </message>
    <message>
        <source>The page only shows the race: nothing on it can change the race or a file. Only the address above, with its secret part, opens it.</source>
        <translation>このページはレースを表示するだけで、レースやファイルを変更することはできません。上のアドレス（秘密の部分を含む）でのみ開けます。</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>Phones connected: %1</source>
        <translation>接続中のスマートフォン: %1</translation>
    </message>
</context>
<context>
    <name>zentavo::WebDisplayService</name>
    <message>
        <source>%1 is no address of this computer.</source>
        <translation>%1 はこのコンピューターのアドレスではありません。</translation>
    </message>
    <message>
        <source>Cannot listen on %1 at port %2 or the %3 after it.</source>
        <translation>%1 のポート %2 とそれに続く %3 個のポートのいずれでも待ち受けできません。</translation>
    </message>
    <message>
        <source>every address</source>
        <translation>すべてのアドレス</translation>
    </message>
    <message>
        <source>The setting could not be kept: %1</source>
        <translation>設定を保存できませんでした: %1</translation>
    </message>
</context>
</TS>
