// The clipboard history over the real QClipboard on a private X server, with
// the copies made from outside by xclip. The history runs in a child process
// because this test binary runs Qt on its offscreen platform.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include "support/X11TestClient.h"
#include "support/XvfbServer.h"

namespace nuvora::testing {
namespace {

QString xclipPath() { return QFile::exists(QStringLiteral("/usr/bin/xclip")) ? QStringLiteral("/usr/bin/xclip") : QString(); }

QProcessEnvironment xEnvironment(const QString& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// A child that prints one report a line.
class LineProcess {
public:
    LineProcess(const QString& program, const QStringList& args, const QString& display) {
        process_.setProcessEnvironment(xEnvironment(display));
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(program, args);
    }
    ~LineProcess() {
        if (process_.state() == QProcess::NotRunning) return;
        send("quit");
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    void send(const QByteArray& command) {
        process_.write(command + '\n');
        process_.waitForBytesWritten(1000);
    }
    QStringList lines() {
        buffer_ += process_.readAllStandardOutput();
        for (qsizetype nl = buffer_.indexOf('\n'); nl >= 0; nl = buffer_.indexOf('\n')) {
            lines_ << QString::fromUtf8(buffer_.left(nl));
            buffer_.remove(0, nl + 1);
        }
        return lines_;
    }
    QStringList starting(const QString& prefix) {
        QStringList out;
        for (const QString& l : lines()) {
            if (l.startsWith(prefix)) out << l;
        }
        return out;
    }
    bool waitFor(const QString& prefix, qsizetype count = 1, int timeoutMs = 8000) {
        return waitUntil([&] { return starting(prefix).size() >= count; }, timeoutMs);
    }

private:
    QProcess process_;
    QByteArray buffer_;
    QStringList lines_;
};

QString textReport(const QString& text) { return QStringLiteral("text ") + QString::fromLatin1(text.toUtf8().toBase64()); }

class QtPasteboardX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (XvfbServer::executable().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
        if (xclipPath().isEmpty()) GTEST_SKIP() << "xclip is not installed";
        server.emplace();
        ASSERT_TRUE(server->running());
        history.emplace(QStringLiteral(NUVORA_CLIPBOARD_PROBE), QStringList{}, server->display());
        ASSERT_TRUE(history->waitFor(QStringLiteral("ready"), 1, 15000));
    }

    // xclip keeps the clipboard until another program takes it, then ends.
    void xclipCopy(const QByteArray& data, const QString& target = {}) {
        auto copy = std::make_unique<QProcess>();
        copy->setProcessEnvironment(xEnvironment(server->display()));
        QStringList args{QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-quiet")};
        if (!target.isEmpty()) args << QStringLiteral("-t") << target;
        copy->start(xclipPath(), args);
        ASSERT_TRUE(copy->waitForStarted());
        copy->write(data);
        copy->closeWriteChannel();
        owners.push_back(std::move(copy));
    }
    QByteArray xclipRead(const QString& target = {}) {
        QProcess read;
        read.setProcessEnvironment(xEnvironment(server->display()));
        QStringList args{QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")};
        if (!target.isEmpty()) args << QStringLiteral("-t") << target;
        read.start(xclipPath(), args);
        read.waitForFinished(5000);
        return read.readAllStandardOutput();
    }
    QString historyLine() {
        const qsizetype before = history->starting(QStringLiteral("history")).size();
        history->send("history");
        if (!history->waitFor(QStringLiteral("history"), before + 1)) return {};
        return history->starting(QStringLiteral("history")).last();
    }
    void TearDown() override {
        history.reset();
        for (auto& p : owners) {
            p->kill();
            p->waitForFinished(3000);
        }
    }

    std::optional<XvfbServer> server;
    std::optional<LineProcess> history;
    std::vector<std::unique_ptr<QProcess>> owners;
};

TEST_F(QtPasteboardX11Test, TextsAndImagesCopiedElsewhereEachGiveOneEntry) {
    xclipCopy("hello from xclip");
    ASSERT_TRUE(history->waitFor(QStringLiteral("copy ")));
    EXPECT_EQ(history->starting(QStringLiteral("copy ")), QStringList{QStringLiteral("copy ") + textReport(QStringLiteral("hello from xclip"))});

    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(picture.save(png));
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    xclipCopy(file.readAll(), QStringLiteral("image/png"));
    ASSERT_TRUE(history->waitFor(QStringLiteral("copy "), 2));
    EXPECT_EQ(history->starting(QStringLiteral("copy ")).last(), QStringLiteral("copy image 8x6"));

    // The same text again: one entry for it, at the front.
    xclipCopy("hello from xclip");
    ASSERT_TRUE(history->waitFor(QStringLiteral("copy "), 3));
    EXPECT_EQ(historyLine(), QStringLiteral("history ") + textReport(QStringLiteral("hello from xclip")) +
                                 QStringLiteral(" | image 8x6"));
}

TEST_F(QtPasteboardX11Test, ACopyBackReachesOtherProgramsAndGivesNoEntry) {
    xclipCopy("first");
    ASSERT_TRUE(history->waitFor(QStringLiteral("copy ")));
    xclipCopy("second");
    ASSERT_TRUE(history->waitFor(QStringLiteral("copy "), 2));
    ASSERT_TRUE(history->waitFor(QStringLiteral("settled"), 2));

    const qsizetype settled = history->starting(QStringLiteral("settled")).size();
    history->send("copyback 1");
    ASSERT_TRUE(history->waitFor(QStringLiteral("settled"), settled + 1));
    EXPECT_EQ(xclipRead(), QByteArray("first"));
    EXPECT_EQ(history->starting(QStringLiteral("copy ")).size(), 2) << "the write-back is not a copy";
    EXPECT_EQ(historyLine(), QStringLiteral("history ") + textReport(QStringLiteral("second")) + QStringLiteral(" | ") +
                                 textReport(QStringLiteral("first")));

    // The next copy made elsewhere is recorded as usual.
    xclipCopy("third");
    ASSERT_TRUE(history->waitFor(QStringLiteral("copy "), 3));
    EXPECT_EQ(history->starting(QStringLiteral("copy ")).last(), QStringLiteral("copy ") + textReport(QStringLiteral("third")));
}

TEST_F(QtPasteboardX11Test, APasswordManagersSecretIsSkipped) {
    LineProcess secretOwner(QStringLiteral(NUVORA_CLIPBOARD_PROBE), {QStringLiteral("--own-secret"), QStringLiteral("hunter2")},
                            server->display());
    ASSERT_TRUE(secretOwner.waitFor(QStringLiteral("owning"), 1, 15000));
    ASSERT_TRUE(history->waitFor(QStringLiteral("settled")));
    EXPECT_EQ(xclipRead(), QByteArray("hunter2")) << "the secret is on the clipboard";
    EXPECT_TRUE(history->starting(QStringLiteral("copy ")).isEmpty());

    xclipCopy("plain");
    ASSERT_TRUE(history->waitFor(QStringLiteral("copy ")));
    EXPECT_EQ(historyLine(), QStringLiteral("history ") + textReport(QStringLiteral("plain")));
}

}  // namespace
}  // namespace nuvora::testing
