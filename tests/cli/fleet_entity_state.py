#!/usr/bin/python3
"""What Home Assistant shows for an MQTT entity, given its discovery configuration and the
last messages of its topics: its templates rendered with Jinja2 as Home Assistant renders
them (value_json the message's JSON), its availability entries judged by its
availability_mode. Reads {"config": {...}, "messages": {"TOPIC": "PAYLOAD", ...}} on
standard input, prints the state ("unavailable", "unknown" or the value)."""
import json
import sys

import jinja2

env = jinja2.Environment()


def render(template, payload):
    try:
        value_json = json.loads(payload)
    except ValueError:
        value_json = None
    return env.from_string(template).render(value=payload, value_json=value_json).strip()


def main():
    given = json.load(sys.stdin)
    config, messages = given["config"], given["messages"]
    entries = config.get("availability", [])
    if "availability_topic" in config:
        entries = entries + [{"topic": config["availability_topic"]}]
    judged = []
    for entry in entries:
        payload = messages.get(entry["topic"])
        if payload is None:
            judged.append(None)
            continue
        if "value_template" in entry:
            payload = render(entry["value_template"], payload)
        judged.append(payload == entry.get("payload_available", config.get("payload_available", "online")))
    mode = config.get("availability_mode", "latest")
    if judged and (not all(judged) if mode == "all" else not any(judged)):
        print("unavailable")
        return
    payload = messages.get(config.get("state_topic", ""))
    if payload is None:
        print("unknown")
        return
    value = render(config["value_template"], payload) if "value_template" in config else payload
    print("unknown" if value in ("", "None") else value)


main()
