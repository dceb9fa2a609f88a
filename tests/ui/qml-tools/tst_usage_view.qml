import QtQuick
import QtTest
import "../qml-shared"
import Korva

// The usage screen over a real ledger in a throwaway folder.
Item {
    id: root
    width: 480
    height: 860

    Component {
        id: viewComponent
        UsageView {
            anchors.fill: parent
        }
    }

    ScreenTestCase {
        name: "UsageView"
        when: windowShown

        function makeView(model) {
            const view = createTemporaryObject(viewComponent, root, { model: model })
            verify(view)
            waitForRendering(view)
            return view
        }

        function dayRow(view, row) {
            return part(view, "dayRow_" + row)
        }

        function figures(view) {
            return {
                totals: part(view, "totalRequests").text,
                tokens: part(view, "totalTokens").text,
                today: part(view, "todayRequests").value,
                todayTokens: part(view, "todayTokens").value,
                records: part(view, "recordCount").value,
                noDays: part(view, "noDaysText").visible,
                rows: part(view, "dayRows").visible
            }
        }

        function test_tokenText_data() {
            return [
                { tag: "small", count: 0, text: "0" },
                { tag: "below ten thousand", count: 9999, text: "9999" },
                { tag: "thousands", count: 12345, text: "12.3k" },
                { tag: "thousands, exact half to even", count: 12250, text: "12.2k" },
                { tag: "ten thousand", count: 10000, text: "10.0k" },
                { tag: "just below rounding up", count: 999949, text: "999.9k" },
                { tag: "rounds to a million", count: 999950, text: "1.0M" },
                { tag: "last below a million", count: 999999, text: "1.0M" },
                { tag: "a million", count: 1000000, text: "1.0M" },
                { tag: "millions", count: 2500000, text: "2.5M" },
                { tag: "millions, exact half to even", count: 2250000, text: "2.2M" }
            ]
        }

        function test_tokenText(data) {
            const model = backend.newModel()
            backend.recordUsage(0, data.count, 0)
            const view = makeView(model)
            compare(part(view, "todayTokens").value, data.text)
        }

        function test_noRecords() {
            const view = makeView(backend.newModel())
            compare(figures(view), {
                totals: "0 次请求",
                tokens: "共 0 tokens · 输入 0 · 输出 0",
                today: "0 次",
                todayTokens: "0",
                records: "0 条",
                noDays: true,
                rows: false
            })
        }

        function test_onlyOldRecordsCountInTotalOnly() {
            const model = backend.newModel()
            backend.recordUsage(9, 500, 500)
            backend.recordUsage(30, 10, 10)
            const view = makeView(model)
            compare(part(view, "totalRequests").text, "0 次请求")
            compare(part(view, "recordCount").value, "2 条")
            verify(part(view, "noDaysText").visible)
        }

        function test_mixedDays() {
            const model = backend.newModel()
            backend.recordUsage(0, 8000, 4345)      // today: 12345
            backend.recordUsage(0, 1, 0)            // today: 12346, 2 requests
            backend.recordUsage(1, 30000, 10000)    // yesterday: the busiest
            backend.recordUsage(3, 1, 1)            // a tiny share
            backend.recordUsage(10, 99, 99)         // outside the window
            const view = makeView(model)

            compare(figures(view), {
                totals: "4 次请求",
                tokens: "共 52.3k tokens · 输入 38.0k · 输出 14.3k",
                today: "2 次",
                todayTokens: "12.3k",
                records: "5 条",
                noDays: false,
                rows: true
            })

            compare(part(dayRow(view, 0), "dayLabel").text, "今天")
            compare(part(dayRow(view, 1), "dayLabel").text, "昨天")
            const third = new Date()
            third.setDate(third.getDate() - 3)
            compare(part(dayRow(view, 3), "dayLabel").text, Qt.formatDate(third, "MM-dd"))
            compare(part(dayRow(view, 0), "dayRequests").text, "2 次")
            compare(part(dayRow(view, 0), "dayTokens").text, "12.3k tokens")
            compare(part(dayRow(view, 2), "dayTokens").text, "0 tokens")
            verify(!findChild(view, "dayRow_7"))

            // Bars: the busiest day full, a tiny day a stub, an idle day none.
            const busiest = dayRow(view, 1)
            compare(busiest.barWidth, busiest.trackWidth)
            verify(busiest.trackWidth > 100)
            compare(dayRow(view, 3).barWidth, 3)
            compare(dayRow(view, 2).barWidth, 0)
            fuzzyCompare(dayRow(view, 0).barWidth, dayRow(view, 0).trackWidth * 12346 / 40000, 0.5)

            // Idle days read faint and regular, busy ones ink and medium.
            verify(sameColor(part(dayRow(view, 2), "dayLabel").color, Theme.faint))
            verify(sameColor(part(dayRow(view, 0), "dayLabel").color, Theme.ink))
            verify(sameColor(part(dayRow(view, 2), "dayTokens").color, Theme.faint))
            verify(sameColor(part(dayRow(view, 1), "dayTokens").color, Theme.ink))
        }

        function test_clearEmptiesEveryCardAtOnce() {
            const model = backend.newModel()
            backend.recordUsage(0, 100, 200)
            backend.recordUsage(12, 100, 200)
            const view = makeView(model)
            compare(part(view, "totalRequests").text, "1 次请求")
            mouseClick(part(view, "clearButton"))
            compare(figures(view), {
                totals: "0 次请求",
                tokens: "共 0 tokens · 输入 0 · 输出 0",
                today: "0 次",
                todayTokens: "0",
                records: "0 条",
                noDays: true,
                rows: false
            })
        }

        function test_followsNewRecordsAndRereadsOnAppearing() {
            const model = backend.newModel()
            const view = makeView(model)
            backend.recordUsage(0, 10, 20)
            compare(part(view, "totalRequests").text, "1 次请求")

            // Written by another instance: shown once the screen appears again.
            backend.recordUsage(0, 10, 20, true)
            compare(part(view, "totalRequests").text, "1 次请求")
            view.visible = false
            view.visible = true
            compare(part(view, "totalRequests").text, "2 次请求")
        }
    }
}
