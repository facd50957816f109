#!/bin/sh
# Runs one complete `ql发布连续自举包 --publish` in a throwaway sandbox: a
# miniature 锦码 repository with its own local origin, and a GitHub whose
# releases live in a folder. The tool's own output is shown as it runs; the
# sandbox and the tool's workspace are kept for a look afterwards. Nothing is
# left running: an emulated GitHub is stopped at the end, however the run
# ends, and its state and request log stay in the sandbox.
#
#   scripts/sandbox-publish.sh                  builds first (scripts/setup.sh)
#   QL_TOOL=/path/to/ql发布连续自举包 scripts/sandbox-publish.sh   runs that tool as it is
#   SANDBOX_GH=emulator scripts/sandbox-publish.sh
#
# Settings for this script (the tool itself sees none of them) rehearse what
# can go wrong; each is checked, and a bad value refused with the valid ones,
# before anything is made (`python3 tests/e2e/sandbox.py create --help`
# lists them):
#   SANDBOX_GH=stand-in|emulator  the GitHub side (the emulator by default
#                              where gh and openssl are installed, never on
#                              macOS, whose gh cannot be made to trust it)
#   SANDBOX_BUILD_SECONDS=15   the build step takes 15 seconds longer, long
#                              enough to see the tool's elapsed-time line
#   SANDBOX_FAIL_UPLOADS=1     the upload to continuous-bootstrap fails; the
#                              tool restores the old asset
#   SANDBOX_FAIL_UPLOADS=2     the restore fails too: the release is left
#                              without its asset, to restore by hand
#   SANDBOX_HOLD_UPLOAD=1      the upload stops for a minute once the old
#                              asset is gone: press Ctrl-C then
#   SANDBOX_CORRUPT_UPLOAD=1   the release keeps half of what is uploaded, so
#                              the byte comparison fails
#   SANDBOX_FIRST_PUBLISH=1    continuous-bootstrap has never had the asset
#   SANDBOX_LOGGED_OUT=1       gh is logged out
# The sandbox keeps the tool's environment in sandbox.env; the script ends
# by saying where everything lies, with the line that runs the tool there
# again and, after a failed run that got as far as the backup (or a first
# publish that stopped there), the script that rehearses the README's recipe
# in the sandbox.
set -eu

top=$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)
# A bad setting stops the script before anything is built or made.
(cd "$top/tests/e2e" && python3 sandbox.py check)
if [ -z "${QL_TOOL:-}" ]; then
  "$top/scripts/setup.sh"
fi
tool=${QL_TOOL:-$top/build/ql发布连续自举包}
if [ ! -x "$tool" ]; then
  echo "找不到已构建的发布工具：$tool" >&2
  echo "请先构建：cmake -S . -B build -G Ninja && cmake --build build" >&2
  exit 1
fi

# Checks the settings, makes the sandbox and prints its shell assignments
# (SANDBOX_ROOT, SANDBOX_WORK, SANDBOX_ENV, SANDBOX_GH, SANDBOX_NOTES, ...
# and any `export` the GitHub side needs). A bad setting makes nothing.
make_sandbox() {
  (cd "$top/tests/e2e" && python3 sandbox.py create)
}

# quoted WORD: WORD as one word of a shell command line.
quoted() {
  printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}

assignments=$(make_sandbox)
eval "$assignments"

# The emulated GitHub runs as a process of its own; it goes when this script
# does, whichever way that happens.
emulator_root=$SANDBOX_ROOT/github
stop_emulator() {
  if [ "$SANDBOX_GH" = emulator ]; then
    (cd "$top/tests/e2e" && python3 -m github_emulator stop "$emulator_root") || true
  fi
}
trap stop_emulator EXIT
# A signal ends the tool (or, while it replaces the asset, makes it stop and
# restore); this script then still reports and stops the emulator. A trap
# that runs a command, unlike an ignored signal, is not passed on to children.
trap 'interrupted=1' INT TERM HUP
interrupted=0

echo "沙盒已建好：$SANDBOX_ROOT"
if [ "$SANDBOX_GH" = emulator ]; then
  echo "GitHub：Debian 的 gh（$(gh --version | head -n 1)），连接本机模拟的 GitHub：https://$GH_HOST"
else
  echo "GitHub：替身 gh（tests/e2e/fake_gh.py），发布资产保存在文件夹中"
fi
if [ -n "$SANDBOX_GH_WHY" ]; then
  echo "（$SANDBOX_GH_WHY；SANDBOX_GH=stand-in 或 emulator 可另选）"
fi
printf '%s' "$SANDBOX_NOTES"
echo "在 $SANDBOX_WORK 中运行：$tool --publish"
echo

# Both streams go straight to the terminal, so they interleave as the tool
# wrote them. The sandbox's mktemp notes the workspace the tool makes.
cd "$SANDBOX_WORK"
status=0
(. "$SANDBOX_ENV" && exec "$tool" --publish) || status=$?
workspace=
if [ -f "$SANDBOX_MKTEMP_LOG" ]; then
  workspace=$(tail -n 1 "$SANDBOX_MKTEMP_LOG")
fi

echo
if [ "$interrupted" = 1 ]; then
  echo "运行中收到了终止信号（SIGINT、SIGTERM 或 SIGHUP）。"
fi
echo "发布工具退出状态：$status"
echo "沙盒：        $SANDBOX_ROOT"
echo "  工作副本：  $SANDBOX_WORK"
echo "  远端仓库：  $SANDBOX_ROOT/origin.git"
echo "  工具环境：  $SANDBOX_ENV（PATH 与 gh 的设置；. 读入后 gh 即沙盒的 gh）"
if [ "$SANDBOX_GH" = stand-in ]; then
  echo "  发布资产：  $SANDBOX_RELEASES"
  echo "  gh 调用：   $SANDBOX_ROOT/gh-calls.log"
else
  stop_emulator
  trap - EXIT
  echo "  模拟 GitHub：$emulator_root（已停止；发布状态在 state/，请求日志在 state/requests.jsonl，gh 调用在 gh-calls.jsonl）"
  echo "  再次启动：  cd '$top/tests/e2e' && python3 -m github_emulator serve --state '$emulator_root/state' --tls '$emulator_root/tls' --port ${GH_HOST##*:}"
  echo "              （前台运行，Ctrl-C 停止；沙盒的 gh 设置不变即可再用）"
fi
if [ "$SANDBOX_GH" = emulator ]; then
  echo "再次运行（先在另一终端启动模拟 GitHub；在子 shell 中运行，当前 shell 不变）："
else
  echo "再次运行（在子 shell 中运行，当前 shell 不变）："
fi
echo "  ( cd $(quoted "$SANDBOX_WORK") && . $(quoted "$SANDBOX_ENV") && exec $(quoted "$tool") --publish )"
if [ -n "$workspace" ]; then
  # A run that leaves the release to be mended by hand: the README's recipe,
  # as a script that runs it with the sandbox's gh and nothing else.
  recipe=
  if [ "$status" != 0 ] && [ -f "$workspace/发布前备份/qelun-bootstrap-bundle.tar.gz" ]; then
    recipe=restore
  elif [ "$status" != 0 ] && [ -f "$workspace/qelun-bootstrap-bundle.tar.gz" ] && [ -d "$workspace/发布前备份" ]; then
    recipe=first-asset
  fi
  if [ -n "$recipe" ]; then
    script=$(cd "$top/tests/e2e" && python3 sandbox.py recipe "$SANDBOX_ROOT" "$workspace" "$recipe")
    echo "手动步骤的演练（README 的做法，读入沙盒环境、只用沙盒的 gh；工具报告中的手动恢复命令"
    echo "指向真正的 qelun-lang/qelun，只可在读入 sandbox.env 的 shell 中运行）："
    sed 's/^/    /' "$script"
    echo "  运行：sh $(quoted "$script")"
  fi
  echo "工作区：      $workspace"
  echo "删除两者：    rm -rf $(quoted "$SANDBOX_ROOT") $(quoted "$workspace")"
else
  echo "本次运行没有创建工作区。"
  echo "删除沙盒：    rm -rf $(quoted "$SANDBOX_ROOT")"
fi
exit "$status"
