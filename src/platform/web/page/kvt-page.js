// The page around the program (kvt.js, kvt.wasm): it draws the frames the
// program sends into the canvas, queues the keys for it (the keyboard while
// the canvas has focus, the key bar, taps and swipes on the canvas, the
// device's own keyboard while a line is typed), keeps the screen as text for
// screen readers, keeps the data file in the browser's storage (IndexedDB,
// mounted at /data), runs the buttons, and has a service worker keep the page
// for use without a network. With ?keys=SCRIPT in the address the program plays that key
// script first; window.kvtTest then shows what a test needs to see. With
// ?explore=K the program starts with the explore screen of material K; with
// ?scale=N the picture is N times 640x480 in whole pixels instead of filling
// the page.
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById("screen");
  const frame = document.getElementById("frame");
  const stage = document.getElementById("stage");
  const keybar = document.getElementById("keybar");
  const keysToggle = document.getElementById("keys-toggle");
  const numberKeys = document.getElementById("number-keys");
  const typeIn = document.getElementById("type-in");
  const screenText = document.getElementById("screen-text");
  const promptText = document.getElementById("prompt");
  const statusLine = document.getElementById("status");
  const context = canvas.getContext("2d", { alpha: false });
  // The program's picture (640x400 text, 640x480 graphics) at its own size;
  // the visible canvas shows it scaled (see present).
  const source = document.createElement("canvas");
  source.width = 640;
  source.height = 400;
  const sourceContext = source.getContext("2d", { alpha: false });
  const middle = document.createElement("canvas");
  const middleContext = middle.getContext("2d", { alpha: false });
  // ?scale=N: N times 640x480 in whole pixels, as the page showed it before.
  const wholeScale = /^[1-8]$/.test(params.get("scale") || "") ? Number(params.get("scale")) : 0;

  const ACTION_STROKE = 1;
  const ACTION_FULLSCREEN = 3;
  const ACTION_TAP = 4;
  const LINE_NUMBER = 2;  // LineEntry::Number
  // A file larger than this is no data file (twenty materials take some 20 kB).
  const MAX_DATA_FILE_BYTES = 1024 * 1024;

  let module = null;   // the program, from preRun on
  const keys = [];     // {packed, time}: the program's line of keys
  let wake = null;     // ends the program's wait for a key
  let keyTime = null;  // when the key the program handles now was pressed

  // What tests read: snapshots of the canvas by name, timings, the end.
  const test = {
    snapshots: {},
    scriptDone: false,
    readyMs: null,       // from navigation to the program's first wait (the title screen)
    keyToFrameMs: [],    // from a keydown to its frame in the canvas
    keysSent: 0,         // what went into the program's line of keys
    ended: null,
    lineEntry: 0,        // what the program reads as a typed line now (0 none, 1 text, 2 number)
    // The program's files, as tests change them behind its back.
    files() { return module.FS; },
    // The program waits for a key and none is in line.
    idle() { return wake !== null && keys.length === 0; },
    // When snapshot `name` was taken (ms since navigation): the time between
    // two snapshots of a script is what the program did for the keys between.
    snapshotTimeMs(name) { return this.snapshots[name] ? this.snapshots[name].timeMs : null; },
    snapshotBase64(name) {
      const s = this.snapshots[name];
      if (!s) return null;
      let text = "";
      for (let i = 0; i < s.rgba.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, s.rgba.subarray(i, i + 0x8000));
      }
      return { width: s.width, height: s.height, rgba: btoa(text), text: s.text };
    },
  };
  window.kvtTest = test;

  function setStatus(text) { statusLine.textContent = text; }
  let loading = true;  // the status line says so until the program waits for its first key

  // "Průzkum" starts the explore screen of the chosen material; while it runs
  // the same button leads back to the program.
  const exploreButton = document.getElementById("explore");
  const exploreMaterialInput = document.getElementById("explore-material");
  let exploring = false;
  function showExploring(on) {
    exploring = on;
    exploreButton.textContent = on ? "Zpět do programu" : "Průzkum";
    exploreMaterialInput.disabled = on;
  }

  function download(blob, name) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  function timeStamp() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, "0");
    return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
  }

  function saveScreenshot(name) {
    source.toBlob((blob) => { if (blob) download(blob, name); }, "image/png");
  }

  // Where the browser gives the page no storage (some private windows), or
  // its storage does not answer, the program works on its files in memory;
  // the page says so once at the start.
  let storageWorks = true;
  // How long the storage may take to answer before it counts as absent, and
  // how long a save waits for another tab's.
  const STORAGE_WAIT_MS = 4000;
  const LOCK_WAIT_MS = 10000;

  // The storage's syncfs (true: into memory), as 0 or 1; an answer that does
  // not come in time is a failure.
  function syncWithin(populate) {
    return new Promise((resolve) => {
      let answered = false;
      const timer = setTimeout(() => {
        answered = true;
        resolve(1);
      }, STORAGE_WAIT_MS);
      module.FS.syncfs(populate, (error) => {
        if (answered) return;
        answered = true;
        clearTimeout(timer);
        resolve(error ? 1 : 0);
      });
    });
  }

  async function persist() {
    if (!storageWorks) return 0;
    const failed = await syncWithin(false);
    if (failed) {
      console.error("kvt: the browser's storage refused the data file or did not answer");
      setStatus("Data se nepodařilo uložit do prohlížeče!");
    }
    return failed;
  }

  // Two tabs of the page take turns with their saves: a save holds the
  // page's lock, and first reads the storage into memory, so that a tab whose
  // copy is stale sees the other tab's save before it writes. 0: locked;
  // 1: the storage did not answer; 2: another tab held the lock too long.
  let releaseLock = null;
  function lock() {
    const reload = () => (storageWorks ? syncWithin(true) : Promise.resolve(0));
    if (!navigator.locks) return reload();
    return new Promise((resolve) => {
      const giveUp = new AbortController();
      const timer = setTimeout(() => giveUp.abort(), LOCK_WAIT_MS);
      navigator.locks.request("kvt-data-file", { signal: giveUp.signal }, () => {
        clearTimeout(timer);
        return new Promise((release) => {
          releaseLock = release;
          reload().then(resolve);
        });
      }).catch(() => resolve(2));
    });
  }
  function unlock() {
    if (releaseLock) releaseLock();
    releaseLock = null;
  }

  // The page fills the visual viewport (what a phone shows, without its
  // on-screen keyboard or zoom), the key bar below the screen in portrait and
  // beside it in landscape; the canvas is the largest 4:3 area of what is
  // left (or N times 640x480 with ?scale=N), never cut off. Its pixels are
  // the device's, so the picture stays sharp.
  function fit() {
    const view = window.visualViewport;
    const pageWidth = view ? view.width : window.innerWidth;
    const pageHeight = view ? view.height : window.innerHeight;
    document.body.style.setProperty("--page-width", `${pageWidth}px`);
    document.body.style.setProperty("--page-height", `${pageHeight}px`);
    stage.classList.toggle("beside", !keybar.hidden && pageWidth > pageHeight);
    const width = frame.clientWidth;
    const height = frame.clientHeight;
    const w = wholeScale > 0 ? 640 * wholeScale : Math.max(64, Math.floor(Math.min(width, height * 4 / 3)));
    const h = Math.round(w * 3 / 4);
    canvas.style.width = `${w}px`;
    canvas.style.height = `${h}px`;
    canvas.style.left = `${wholeScale > 0 ? 0 : Math.max(0, Math.floor((width - w) / 2))}px`;
    canvas.style.top = `${wholeScale > 0 ? 0 : Math.max(0, Math.floor((height - h) / 2))}px`;
    const ratio = window.devicePixelRatio || 1;
    canvas.width = Math.max(1, Math.round(w * ratio));
    canvas.height = Math.max(1, Math.round(h * ratio));
    present();
  }

  // The picture onto the canvas: each pixel replicated the whole number of
  // times it fits, then the last fraction scaled smoothly (sharp bilinear);
  // with ?scale=N whole pixels only.
  function present() {
    if (wholeScale > 0) {
      context.imageSmoothingEnabled = false;
      context.drawImage(source, 0, 0, canvas.width, canvas.height);
      return;
    }
    const kx = Math.max(1, Math.floor(canvas.width / source.width));
    const ky = Math.max(1, Math.floor(canvas.height / source.height));
    if (middle.width !== source.width * kx || middle.height !== source.height * ky) {
      middle.width = source.width * kx;
      middle.height = source.height * ky;
    }
    middleContext.imageSmoothingEnabled = false;
    middleContext.drawImage(source, 0, 0, middle.width, middle.height);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = "low";  // bilinear
    context.drawImage(middle, 0, 0, canvas.width, canvas.height);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (frame.requestFullscreen) {
      frame.requestFullscreen().catch(() => {});
    }
  }

  // Called from the program (web_backend.cpp, web_main.cpp).
  window.kvtPage = {
    keyScript() { return params.has("keys") ? params.get("keys") : null; },
    exploreMaterial() {
      if (!params.has("explore")) return 0;
      const text = params.get("explore");
      const k = /^[0-9]+$/.test(text) ? Number.parseInt(text, 10) : 0;
      if (k < 1) {
        setStatus(`Průzkum: „${text}“ není číslo materiálu.`);
        loading = false;
        return 0;
      }
      exploreMaterialInput.value = String(k);
      showExploring(true);
      return k;
    },
    // The screen has ended (Esc) or could not start (why not); the program follows.
    exploreEnded(problem) {
      showExploring(false);
      test.exploreProblem = problem;
      if (problem) {
        setStatus(`Průzkum: ${problem}`);
        loading = false;
      }
      // A reload starts the program, not the screen again.
      const rest = new URLSearchParams(location.search);
      rest.delete("explore");
      const query = rest.toString();
      history.replaceState(null, "", location.pathname + (query ? `?${query}` : ""));
    },
    draw(rgba, width, height, border) {
      if (source.width !== width || source.height !== height) {
        source.width = width;
        source.height = height;
      }
      const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
      sourceContext.putImageData(new ImageData(pixels, width, height), 0, 0);
      present();
      frame.style.backgroundColor = `#${border.toString(16).padStart(6, "0")}`;
      if (keyTime !== null) {
        test.keyToFrameMs.push(performance.now() - keyTime);
        keyTime = null;
      }
    },
    drawPart(rgba, x, y, width, height) {
      const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
      sourceContext.putImageData(new ImageData(pixels, width, height), x, y);
      present();
    },
    peekKey() { return keys.length ? keys[0].packed : -1; },
    dropKey() {
      const key = keys.shift();
      if (key && (key.packed & 0xff) === ACTION_STROKE) keyTime = key.time;
    },
    waitForKey(timeoutMs) {
      keyTime = null;
      if (test.readyMs === null) test.readyMs = performance.now();
      if (loading) {
        loading = false;
        if (storageWorks) setStatus("");
      }
      if (keys.length) return Promise.resolve();
      return new Promise((resolve) => {
        let timer = null;
        wake = () => {
          if (timer !== null) clearTimeout(timer);
          wake = null;
          resolve();
        };
        if (timeoutMs >= 0) timer = setTimeout(wake, timeoutMs);
      });
    },
    saveScreenshot,
    recordSnapshot(name) {
      if (test.readyMs === null) test.readyMs = performance.now();
      const image = sourceContext.getImageData(0, 0, source.width, source.height);
      test.snapshots[name] = { width: image.width, height: image.height, rgba: new Uint8Array(image.data.buffer),
                               timeMs: performance.now(), text: screenText.textContent };
    },
    scriptUsedUp() { test.scriptDone = true; },
    // The screen as text (a text screen's 25 rows, a graphics screen's texts)
    // and its prompt (the line being typed, or the menu's chosen line).
    screenText(text, prompt) {
      if (screenText.textContent !== text) screenText.textContent = text;
      if (promptText.textContent !== prompt) promptText.textContent = prompt;
    },
    // A line is typed (1 text, 2 number) or no longer (0): the number keys
    // show, and on a touch screen the device's keyboard comes up.
    lineEntry(entry) {
      test.lineEntry = entry;
      numberKeys.hidden = entry !== LINE_NUMBER;
      fit();
      if (keybar.hidden) return;
      if (entry !== 0) {
        typeIn.inputMode = entry === LINE_NUMBER ? "decimal" : "text";
        if (document.activeElement === canvas) typeIn.focus({ preventScroll: true });
      } else if (document.activeElement === typeIn) {
        canvas.focus({ preventScroll: true });
      }
    },
    dataFileBytes() { return module.FS.readFile("/data/KVT.DAT"); },
    persist,
    lock,
    unlock,
    programEnded(problem) {
      test.ended = problem;
      document.getElementById("message-text").textContent =
        problem ? `Program skončil s chybou: ${problem}` : "Program skončil.";
      document.getElementById("message").hidden = false;
    },
  };

  function modifiers(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0) |
           (event.getModifierState && event.getModifierState("AltGraph") ? 16 : 0);
  }

  // The mapping is the program's own (browser_keys.cpp). Called directly, not
  // through ccall: the program may be suspended in a wait right now.
  function mapKeyName(key, mods = 0) {
    const size = module.lengthBytesUTF8(key) + 1;
    const text = module._malloc(size);
    module.stringToUTF8(key, text, size);
    const packed = module._kvt_web_map_key(text, mods);
    module._free(text);
    return packed;
  }
  function mapKey(event) { return mapKeyName(event.key, modifiers(event)); }

  function queue(packed, time) {
    test.keysSent += 1;
    keys.push({ packed, time });
    if (wake) wake();
  }

  // The program's keys come from the canvas while it has focus (and from the
  // hidden line the device's keyboard types into). Tab stays the program's,
  // except right after Esc: Esc and then Tab, or Ctrl+M, leave the canvas.
  let afterEscape = false;
  function focusAfterCanvas() {
    const all = Array.from(document.querySelectorAll("button, input, [tabindex='0']"))
      .filter((e) => e.tabIndex >= 0 && !e.disabled && e.offsetParent !== null);
    const next = all[(all.indexOf(canvas) + 1) % all.length];
    if (next) next.focus();
  }
  function onProgramKey(event) {
    if (!module || event.isComposing) return;
    if (["Shift", "Control", "Alt", "Meta", "AltGraph"].includes(event.key)) return;
    const escaped = afterEscape;
    afterEscape = event.key === "Escape";
    if (event.key === "Tab" && escaped) return;  // the browser moves the focus on
    if ((event.key === "m" || event.key === "M") && event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
      focusAfterCanvas();
      return;
    }
    const packed = mapKey(event);
    const action = packed & 0xff;
    if (action === 0) return;
    event.preventDefault();
    if (action === ACTION_FULLSCREEN) {
      toggleFullscreen();
      return;
    }
    queue(packed, event.timeStamp);
  }
  canvas.addEventListener("keydown", onProgramKey);
  canvas.addEventListener("blur", () => { afterEscape = false; });

  // The device's keyboard types into a hidden line that always holds one
  // blank: what follows it is typed, its loss is Backspace. Keys the browser
  // names (Enter, the arrows, a hardware keyboard's letters) come as keydown.
  const SENTINEL = " ";
  function resetTypeIn() { typeIn.value = SENTINEL; }
  resetTypeIn();
  typeIn.addEventListener("keydown", (event) => {
    if (event.key === "Unidentified" || event.key === "Process" || event.keyCode === 229) return;
    onProgramKey(event);
  });
  function takeTyped() {
    const value = typeIn.value;
    if (value.length === 0) {
      queue(mapKeyName("Backspace"), performance.now());
    } else {
      for (const c of value.startsWith(SENTINEL) ? value.slice(SENTINEL.length) : value) {
        const packed = mapKeyName(c);
        if ((packed & 0xff) === ACTION_STROKE) queue(packed, performance.now());
      }
    }
    resetTypeIn();
  }
  typeIn.addEventListener("input", (event) => { if (!event.isComposing) takeTyped(); });
  typeIn.addEventListener("compositionend", takeTyped);

  // A tap on the canvas: on a text screen the program chooses the menu's or
  // list's line under it; a swipe to the left or right turns the page
  // (PgDn, PgUp), as on the theory pages.
  let touchStart = null;
  canvas.addEventListener("pointerdown", (event) => {
    touchStart = { x: event.clientX, y: event.clientY, id: event.pointerId };
  });
  canvas.addEventListener("pointerup", (event) => {
    if (!module || !touchStart || touchStart.id !== event.pointerId) return;
    const dx = event.clientX - touchStart.x;
    const dy = event.clientY - touchStart.y;
    touchStart = null;
    if (event.pointerType !== "mouse" && Math.abs(dx) >= 48 && Math.abs(dx) > 1.5 * Math.abs(dy)) {
      queue(mapKeyName(dx < 0 ? "PageDown" : "PageUp"), event.timeStamp);
      return;
    }
    if (Math.abs(dx) > 12 || Math.abs(dy) > 12 || source.height !== 400) return;
    const r = canvas.getBoundingClientRect();
    const column = Math.floor((event.clientX - r.left) / r.width * 80);
    const row = Math.floor((event.clientY - r.top) / r.height * 25);
    if (column < 0 || column >= 80 || row < 0 || row >= 25) return;
    queue(ACTION_TAP | (column << 8) | (row << 16), event.timeStamp);
  });
  canvas.addEventListener("pointercancel", () => { touchStart = null; });

  // The key bar: each button one key of the program. A finger's tap acts at
  // once on its touchend (which then makes no click, nor moves the focus, so
  // the device's keyboard stays up); a mouse click or Enter or Space on a
  // focused button acts on the click, and a mouse press leaves the focus too.
  function pressKeybarButton(button, time) {
    if (!button || !module) return;
    if (button.id === "system-keyboard") {
      typeIn.inputMode = test.lineEntry === LINE_NUMBER ? "decimal" : "text";
      typeIn.focus({ preventScroll: true });
      return;
    }
    const packed = mapKeyName(button.dataset.key);
    if ((packed & 0xff) === ACTION_STROKE) queue(packed, time);
  }
  keybar.addEventListener("touchend", (event) => {
    const button = event.target.closest("button");
    if (!button || event.changedTouches.length !== 1) return;
    const touch = event.changedTouches[0];
    if (document.elementFromPoint(touch.clientX, touch.clientY)?.closest("button") !== button) return;  // slid off
    event.preventDefault();
    pressKeybarButton(button, event.timeStamp);
  });
  keybar.addEventListener("mousedown", (event) => {
    if (event.target.closest("button")) event.preventDefault();
  });
  keybar.addEventListener("click", (event) => pressKeybarButton(event.target.closest("button"), event.timeStamp));
  function showKeybar(on) {
    keybar.hidden = !on;
    keysToggle.setAttribute("aria-pressed", on ? "true" : "false");
    fit();
  }
  keysToggle.addEventListener("click", () => showKeybar(keybar.hidden));
  // On a touch screen the key bar is there from the start.
  showKeybar(window.matchMedia("(pointer: coarse)").matches || navigator.maxTouchPoints > 0);

  document.getElementById("screenshot").addEventListener("click", () => saveScreenshot(`kvt-${timeStamp()}.png`));
  document.getElementById("fullscreen").addEventListener("click", toggleFullscreen);
  exploreButton.addEventListener("click", () => {
    if (exploring) {
      location.href = location.pathname;
      return;
    }
    const k = Number.parseInt(exploreMaterialInput.value, 10);
    if (!(k >= 1)) {
      setStatus("Zadejte číslo materiálu (1, 2, …).");
      exploreMaterialInput.focus();
      return;
    }
    location.href = `${location.pathname}?explore=${k}`;
  });
  document.getElementById("restart").addEventListener("click", () => location.reload());

  document.getElementById("download-data").addEventListener("click", () => {
    if (!module) return;
    try {
      download(new Blob([window.kvtPage.dataFileBytes()], { type: "application/octet-stream" }), "KVT.DAT");
    } catch (error) {
      setStatus("V prohlížeči zatím není žádný soubor KVT.DAT.");
    }
  });

  // A data file from the computer replaces the one in the browser only when
  // it is one, in the data file's encoding, and the program can read it
  // whole; the program then starts again on it. Otherwise the page says why
  // and the browser's file stays as it was.
  const UPLOAD_PROBLEMS = [
    "",
    "není to textový soubor s daty (obsahuje binární data).",
    "je v kódování UTF-16; uložte ho jako text DOS v kódové stránce 852.",
    "je v kódování UTF-8; program čte KVT.DAT v kódové stránce 852 (text DOS). Uložte ho v ní, " +
      "jinak by se česká písmena přečetla jako jiné znaky.",
  ];
  function refuse(text) {
    setStatus(text);
    alert(text);
  }
  const fileInput = document.getElementById("open-file");
  document.getElementById("open-data").addEventListener("click", () => fileInput.click());
  fileInput.addEventListener("change", async (event) => {
    const input = event.target;
    const file = input.files && input.files[0];
    input.value = "";
    if (!file || !module) return;
    if (file.size > MAX_DATA_FILE_BYTES) {
      refuse(`Soubor ${file.name} nelze použít: je příliš velký (${Math.ceil(file.size / 1024)} kB); ` +
             `soubor s daty má nejvýš ${MAX_DATA_FILE_BYTES / 1024} kB.`);
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const probe = "/tmp/kvt-open.dat";
    module.FS.writeFile(probe, bytes);
    const size = module.lengthBytesUTF8(probe) + 1;
    const path = module._malloc(size);
    module.stringToUTF8(probe, path, size);
    const kind = module._kvt_web_upload_problem(path);
    const problem = kind !== 0 ? "" : module.UTF8ToString(module._kvt_web_check_data_file(path)).replace(probe, file.name);
    module._free(path);
    module.FS.unlink(probe);
    if (kind !== 0) {
      refuse(`Soubor ${file.name} nelze použít: ${UPLOAD_PROBLEMS[kind] || UPLOAD_PROBLEMS[1]}`);
      return;
    }
    if (problem) {
      refuse(`Soubor ${file.name} nelze použít, program ho nepřečte: ${problem}`);
      return;
    }
    if (!confirm(`Nahradit data v tomto prohlížeči souborem ${file.name}? ` +
                 "Současná data se ztratí, pokud si je nejdřív nestáhnete.")) return;
    module.FS.writeFile("/data/KVT.DAT.new", bytes);
    module.FS.rename("/data/KVT.DAT.new", "/data/KVT.DAT");
    if ((await persist()) === 0) location.reload();
  });

  // After the first visit the page opens without a network too.
  if ("serviceWorker" in navigator && window.isSecureContext) {
    navigator.serviceWorker.register("kvt-sw.js").catch((error) => console.error("kvt: no offline copy", error));
  }

  window.addEventListener("resize", fit);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", fit);
  window.addEventListener("orientationchange", fit);
  document.addEventListener("fullscreenchange", fit);
  fit();
  canvas.focus();

  createKvt({
    preRun: [(m) => {
      module = m;
      const noStorage = (text) => {
        storageWorks = false;
        setStatus(text || "Úložiště prohlížeče není k dispozici; změny se po zavření stránky ztratí.");
      };
      m.FS.mkdir("/data");
      if (typeof indexedDB === "undefined") {
        noStorage();
        return;
      }
      m.FS.mount(m.FS.filesystems.IDBFS, {}, "/data");
      m.addRunDependency("storage");
      syncWithin(true).then((failed) => {
        if (failed) {
          // A storage that never answers is no storage: the files in memory.
          try {
            m.FS.unmount("/data");
          } catch (error) {
            console.error("kvt: the storage cannot be left", error);
          }
          noStorage("Úložiště prohlížeče neodpovídá; program pracuje v paměti a změny se po zavření stránky ztratí.");
        }
        m.removeRunDependency("storage");
      });
    }],
    printErr: (text) => console.error(text),
  }).catch((error) => setStatus(`Program se nepodařilo spustit: ${error}`));
})();
